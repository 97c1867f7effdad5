#!/bin/sh
# The installed tree as a client sees it: `cmake --install` into a fresh prefix, a small
# C program built against it once with pkg-config and once with find_package(zevutil),
# both run under the installed zev-sim. Arguments: BUILD_DIR SOURCE_DIR C_COMPILER
# "SANITIZER_FLAGS" (the flags the library was built with, so the client links their
# runtime too).
set -eu
build=$1 source=$2 cc=$3 sanitize=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/zev-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$root" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

# The library carries its versioned soname, and the unversioned name points at it.
soname=$(objdump -p "$root/lib/libzevutil.so" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = libzevutil.so.0 ] || fail "soname is '$soname'"
[ -f "$root/lib/libzevutil.so.0" ] || fail "libzevutil.so.0 missing"
for f in include/zevutil.h include/zev_types.h lib/pkgconfig/zevutil.pc lib/cmake/zevutil/zevutilConfig.cmake \
         lib/cmake/zevutil/zevutilConfigVersion.cmake lib/udev/rules.d/70-zev-adapters.rules \
         bin/zevtool bin/zev-sim bin/ZEVLibDnTest; do
  [ -e "$root/$f" ] || fail "$f not installed"
done

# With pkg-config (the .pc file is relocatable: it finds the tree where it lies).
flags=$(PKG_CONFIG_PATH="$root/lib/pkgconfig" pkg-config --cflags --libs zevutil) || fail "pkg-config zevutil"
# shellcheck disable=SC2086
"$cc" $sanitize "$source/tests/install/consumer/consumer.c" $flags -Wl,-rpath,"$root/lib" -o "$work/consumer-pc" \
  || fail "build with pkg-config"

# With find_package(zevutil) -> zevutil::zevutil.
cmake -S "$source/tests/install/consumer" -B "$work/cmake-build" -G Ninja -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_PREFIX_PATH="$root" >"$work/configure.log" 2>&1 \
  || { cat "$work/configure.log"; fail "configure with find_package"; }
cmake --build "$work/cmake-build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "build with find_package"; }

expected="ZEVLibInit 0
ZEVCalcEepromSize 0 512
ZEVPreferedResolution 0 1920x1080@60
ZEVLibDeInit 0"
for client in "$work/consumer-pc" "$work/cmake-build/consumer"; do
  readelf -d "$client" | grep -q 'NEEDED.*\[libzevutil.so.0\]' || fail "$client does not need libzevutil.so.0"
  # The library's own diagnostic lines (clock banners) share standard output.
  out=$("$root/bin/zev-sim" -- "$client" 2>"$work/stderr") || { cat "$work/stderr"; fail "$client under zev-sim"; }
  out=$(printf '%s\n' "$out" | grep '^ZEV')
  [ "$out" = "$expected" ] || fail "$client printed:
$out"
  echo "ok: $client"
done
