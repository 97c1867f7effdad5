#!/usr/bin/env bash
# A picture of ZEVUtility's main window as a person sees it: the program runs on a
# virtual adapter (zev-sim) on a virtual X display (Xvfb), ImageMagick's import takes
# the screen and the window is cut out of it.
#
#   scripts/screenshot-utility.sh [OUTPUT.png]     (default docs/zevutility-main-window.png)
#
# Without an OUTPUT it also pictures the DRAM page during a check and the Audio page
# after HDMI was enabled (docs/zevutility-dram-page.png, docs/zevutility-audio-page.png),
# taken by the program's widgets over an in-process virtual adapter on the same display.
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-docs/zevutility-main-window.png}
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target zev-sim ZEVUtility zevutility-page-screenshots

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/shoot.sh" <<'SHOOT'
#!/bin/sh
# Runs under xvfb-run: $1 zev-sim, $2 ZEVUtility, $3 the start folder, $4 the picture.
"$1" -- env -C "$3" ZEV_UTILITY_LOCK_DIR="$3" "$2" >"$3/program.out" 2>&1 &
sim=$!
for _ in $(seq 1 300); do
  ls "$3"/ZEVToolLog_*.txt >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 2  # the window is painted
import -window root "$4"
kill -TERM "$sim"
wait "$sim"
SHOOT
chmod +x "$work/shoot.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/shoot.sh" \
  "$PWD/build/release/sim/host/zev-sim" "$PWD/build/release/ZEVUtility/app/ZEVUtility" "$work" "$work/screen.png"
convert=$(command -v convert-im6.q16 || command -v convert-im7.q16)
"$convert" "$work/screen.png" -trim +repage "$output"
echo "wrote $output"

if [ $# -eq 0 ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" env -C "$work" \
    "$PWD/build/release/tests/utility_app/zevutility-page-screenshots" "$work/dram.png" "$work/audio.png"
  cp "$work/dram.png" docs/zevutility-dram-page.png
  cp "$work/audio.png" docs/zevutility-audio-page.png
  echo "wrote docs/zevutility-dram-page.png docs/zevutility-audio-page.png"
fi
