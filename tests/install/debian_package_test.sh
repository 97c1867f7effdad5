#!/bin/sh
# `cpack -G DEB` of the build: the package holds the installed tree under /usr and
# declares what the programs need. Arguments: BUILD_DIR. ZEV_PACKAGE_GUI_FILES and
# ZEV_PACKAGE_GUI_DEPENDS name what ZEVUtility adds when it is built.
set -eu
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/zev-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/*.deb) || fail "no package made"
dpkg-deb -c "$deb" >"$work/contents"
# shellcheck disable=SC2086
for f in ./usr/lib/libzevutil.so.0.1.0 ./usr/lib/libzevutil.so.0 ./usr/lib/libzevutil.so ./usr/include/zevutil.h ./usr/include/zev_types.h \
         ./usr/lib/pkgconfig/zevutil.pc ./usr/lib/cmake/zevutil/zevutilConfig.cmake \
         ./usr/lib/cmake/zevutil/zevutilTargets.cmake ./usr/lib/udev/rules.d/70-zev-adapters.rules \
         ./usr/bin/ZEVLibDnTest ./usr/bin/zevtool ./usr/bin/zev-sim $ZEV_PACKAGE_GUI_FILES; do
  grep -q " $f\( ->.*\)\?\$" "$work/contents" || { cat "$work/contents"; fail "$f not in the package"; }
done
depends=$(dpkg-deb -f "$deb" Depends)
# shellcheck disable=SC2086
for d in libusb-1.0-0 libglib2.0-0 libumockdev0 libstdc++6 $ZEV_PACKAGE_GUI_DEPENDS; do
  echo "$depends" | grep -q "$d" || fail "Depends lacks $d: $depends"
done
echo "ok: $deb"
