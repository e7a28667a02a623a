#!/usr/bin/env bash
# Cross-builds libpng for Windows (mingw-w64, static, over Debian's mingw
# zlib) from Debian's own source package with its patches, once per
# toolchain: Debian ships no mingw build of it.
# Usage: build-mingw-libpng.sh TOOLCHAIN_FILE DEPS_DIR; prints the install
# prefix. Idempotent: a finished install is reused, the fetched source
# package is kept; the build's own output goes to DEPS_DIR/libpng-*.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
deps=$(mkdir -p "$2" && cd "$2" && pwd)
triple=$(sed -n 's/^set(QZ_MINGW_TRIPLE \(.*\))$/\1/p' "$toolchain")
[ -n "$triple" ] || { echo "libpng: $toolchain names no QZ_MINGW_TRIPLE" >&2; exit 1; }
prefix=$deps/libpng-$triple
if [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/include/png.h" ]; then
  echo "$prefix"
  exit 0
fi
log=$deps/libpng-$triple.log
: >"$log"
fail() { echo "libpng: $1 failed; the end of $log:" >&2; tail -30 "$log" >&2; exit 1; }

dsc=$(find "$deps" -maxdepth 1 -name 'libpng1.6_*.dsc' | head -n 1)
if [ -z "$dsc" ]; then
  "$root/scripts/fetch-debian-source.sh" libpng1.6 "$deps" >>"$log" 2>&1 || fail "fetching the source"
  dsc=$(find "$deps" -maxdepth 1 -name 'libpng1.6_*.dsc' | head -n 1)
fi
[ -n "$dsc" ] || fail "finding libpng1.6's .dsc"
src=$deps/libpng-src
if [ ! -f "$src/CMakeLists.txt" ]; then
  rm -rf "$src"
  dpkg-source --no-check -x "$dsc" "$src" >>"$log" 2>&1 || fail "unpacking $dsc"
fi

build=$deps/libpng-build-$triple
rm -rf "$build"
{
  cmake -S "$src" -B "$build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
    -DZLIB_INCLUDE_DIR="/usr/$triple/include" -DZLIB_LIBRARY="/usr/$triple/lib/libz.a" \
    -DCMAKE_C_FLAGS="-w" &&
  cmake --build "$build" &&
  cmake --install "$build"
} >>"$log" 2>&1 || fail "the build"
rm -rf "$build"
echo "$prefix"
