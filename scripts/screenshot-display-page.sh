#!/usr/bin/env bash
# A picture of ZEVUtility's Display page as a person sees it: the program runs on a
# virtual adapter with its 1920 x 1080 monitor, on a virtual X display (Xvfb), with
# the page shown and the monitor's preferred picture drawn; the main window is taken
# from the screen. The widget tests' program drives it (it clicks "Start Operation").
#
#   scripts/screenshot-display-page.sh [OUTPUT.png]     (default docs/zevutility-display-page.png)
set -euo pipefail
cd "$(dirname "$0")/.."
output=$(realpath -m "${1:-docs/zevutility-display-page.png}")
[ -n "${ZEV_SKIP_INSTALL:-}" ] || scripts/install-deps.sh
preset=${ZEV_PRESET:-debug}  # the build the tests use already
cmake --preset "$preset"
cmake --build --preset "$preset" --target utility_app_tests

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# LeakSanitizer (debug build) would count the D-Bus library's own allocations held at exit.
(cd "$work" && xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 ZEV_UTILITY_LOCK_DIR="$work" \
  ZEV_TEST_DISPLAY_SCREENSHOT="$output" "$OLDPWD/build/$preset/tests/utility_app/utility_app_tests")
echo "wrote $output"
