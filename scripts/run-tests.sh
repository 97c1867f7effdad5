#!/usr/bin/env bash
# The test command: installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test, then runs the threaded tests again
# under ThreadSanitizer: the end-to-end tests (zev-sim is threaded: umockdev's worker
# thread serves the device nodes while the main thread runs control commands) and
# the utility's (worker threads, the log writer, the hand-over to the user-interface
# thread). Then it runs each fuzz harness for a short bounded time (clang, libFuzzer,
# with both sanitizers; scripts/fuzz.sh runs them longer on request). Last it builds the
# main job's programs and the benchmarks in the optimised configuration they use, so
# warnings that only optimisation brings out stop the run here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset debug
cmake --build --preset debug
ctest --preset debug -j2 "$@"
cmake --preset tsan
cmake --build --preset tsan --target e2e_tests utility_core_tests utility_app_tests
ctest --preset tsan -j2 -L 'e2e|threaded' "$@"
if command -v clang++ >/dev/null; then
  scripts/fuzz.sh 20
else
  fuzz_note="clang++ is missing: the fuzz harnesses were NOT run (scripts/install-deps.sh installs clang)"
  echo "run-tests.sh: $fuzz_note" >&2
fi
cmake --preset release
cmake --build --preset release --target zev-sim ZEVLibDnTest zevutil zev-identify ZEVUtility zevtool benchmarks
if [ -n "${fuzz_note:-}" ]; then echo "run-tests.sh: $fuzz_note" >&2; fi
