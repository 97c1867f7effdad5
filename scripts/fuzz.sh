#!/usr/bin/env bash
# Runs every fuzz harness (tests/fuzz/*_fuzzer.cpp) under libFuzzer with AddressSanitizer
# and UndefinedBehaviorSanitizer, SECONDS each (default 300), built with clang in
# build/fuzz (the `fuzz` preset). Each harness starts from its seeds and regression
# inputs and from the corpus earlier runs grew (build/fuzz/corpus/NAME). An input that
# fails a harness is kept in build/fuzz/findings/ and the script exits 1 once all have
# run. Ends with the executions and executions per second of each harness.
#
#   scripts/fuzz.sh [SECONDS] [NAME...]     e.g. scripts/fuzz.sh 3600 bmp_reader
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-300}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: scripts/fuzz.sh [SECONDS] [NAME...]" >&2
  exit 2
fi
[ $# -gt 0 ] && shift
if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is not installed, so the fuzz harnesses cannot be built or run" \
       "(scripts/install-deps.sh installs it)" >&2
  exit 3
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
manifest=build/fuzz/tests/fuzz/fuzz_targets.txt
mkdir -p build/fuzz/corpus build/fuzz/findings build/fuzz/logs

# One harness: runs it and leaves its summary line in build/fuzz/logs/NAME.summary.
run_harness() {
  local name=$1 program=$2 inputs=$3
  local corpus=build/fuzz/corpus/$name log=build/fuzz/logs/$name.log status=ok
  mkdir -p "$corpus"
  echo "fuzz.sh: $name for ${seconds} s"
  # shellcheck disable=SC2086  # the input directories are separate words
  if ! "$program" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="build/fuzz/findings/$name-" "$corpus" $inputs >"$log" 2>&1; then
    status=FAILED
    tail -n 60 "$log" >&2
  fi
  local runs rate
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  printf '%-16s %-6s %12s executions %8s per second\n' "$name" "$status" "${runs:-?}" "${rate:-?}" \
    >"build/fuzz/logs/$name.summary"
}

# Each harness is one process on one core: as many run at once as there are cores
# (ZEV_FUZZ_JOBS to choose), so the whole set takes SECONDS times the harnesses / cores.
jobs=${ZEV_FUZZ_JOBS:-$(nproc)}
names=()
while read -r name program inputs; do
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx -- "$name"; then continue; fi
  names+=("$name")
  rm -f "build/fuzz/logs/$name.summary"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_harness "$name" "$program" "$inputs" &
done <"$manifest"
wait

failed=0
for name in "${names[@]}"; do
  summary=$(cat "build/fuzz/logs/$name.summary" 2>/dev/null || printf '%-16s %-6s' "$name" FAILED)
  echo "fuzz.sh: $summary"
  case "$summary" in *FAILED*) failed=1 ;; esac
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz.sh: findings are in build/fuzz/findings/ (logs in build/fuzz/logs/)" >&2
fi
exit "$failed"
