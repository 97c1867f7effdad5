#!/usr/bin/env bash
# Builds the desktop program ZEVUtility and starts it on a virtual adapter hosted by
# zev-sim (a rev1 chip on the standard board with a 1920x1080 monitor, like the main
# job). The program finds the adapter through libusb as it would a real one.
#
#   scripts/run-utility.sh [ZEV-SIM OPTIONS]
#
# Options go to zev-sim, e.g. --adapters 0 (no adapter), --eeprom-size 256. The
# program's start folder, where its log files go, is build/utility/. Without a display
# it says how to run it under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'TEXT'
ZEVUtility is a desktop program, and there is no display here (DISPLAY and
WAYLAND_DISPLAY are not set). Run it on a virtual X display instead:

    xvfb-run -a scripts/run-utility.sh [zev-sim options]

(xvfb-run comes with the xvfb package, which scripts/install-deps.sh installs; add
-s "-screen 0 1280x1024x24" for a larger screen), or log in with a forwarded display
(ssh -X) and run the script again. scripts/screenshot-utility.sh shows how to take a
picture of the window under Xvfb.
TEXT
  exit 2
fi

scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target zev-sim ZEVUtility

startFolder=build/utility
mkdir -p "$startFolder"
echo "ZEVUtility on a virtual ZEV adapter; log files in $startFolder/"
exec build/release/sim/host/zev-sim "$@" -- env -C "$startFolder" "$PWD/build/release/ZEVUtility/app/ZEVUtility"
