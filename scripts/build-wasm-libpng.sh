#!/usr/bin/env bash
# Builds zlib and libpng for WebAssembly (static, with Debian's emscripten)
# from Debian's own source packages, for the studio's glb writer: the same
# sources as the native tool's, so the same deflated bytes. emscripten's
# ports would download theirs. Idempotent; the fetched sources are kept.
# Usage: build-wasm-libpng.sh DEPS_DIR; prints the install prefix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=$(mkdir -p "$1" && cd "$1" && pwd)
prefix=$deps/prefix
if [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/lib/libz.a" ]; then
  echo "$prefix"
  exit 0
fi
export NODE_PATH=/usr/share/nodejs
log=$deps/build.log
: >"$log"
fail() { echo "wasm libpng: $1 failed; the end of $log:" >&2; tail -30 "$log" >&2; exit 1; }
unpack() {  # unpack PACKAGE FOLDER
  local dsc
  dsc=$(find "$deps" -maxdepth 1 -name "$1_*.dsc" | head -n 1)
  if [ -z "$dsc" ]; then
    "$root/scripts/fetch-debian-source.sh" "$1" "$deps" >>"$log" 2>&1 || fail "fetching $1"
    dsc=$(find "$deps" -maxdepth 1 -name "$1_*.dsc" | head -n 1)
  fi
  [ -d "$deps/$2" ] || dpkg-source --no-check -x "$dsc" "$deps/$2" >>"$log" 2>&1 || fail "unpacking $1"
}
unpack zlib zlib-src
unpack libpng1.6 libpng-src

# zlib's own CMake file wants Windows resources the Debian tarball leaves
# out; its sources need no configuration.
mkdir -p "$prefix/lib" "$prefix/include" "$deps/zobj"
cp "$deps/zlib-src/zconf.h" "$prefix/include/zconf.h"
cp "$deps/zlib-src/zlib.h" "$prefix/include/"
for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
         inftrees trees uncompr zutil; do
  emcc -O2 -w -I"$prefix/include" -c "$deps/zlib-src/$f.c" -o "$deps/zobj/$f.o" >>"$log" 2>&1 || fail "zlib's $f.c"
done
emar rcs "$prefix/lib/libz.a" "$deps"/zobj/*.o

build=$deps/libpng-build
rm -rf "$build"
{
  emcmake cmake -S "$deps/libpng-src" -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DCMAKE_C_FLAGS="-w" &&
  cmake --build "$build" -j"${QZ_JOBS:-8}" &&
  cmake --install "$build"
} >>"$log" 2>&1 || fail "libpng's build"
rm -rf "$build"
echo "$prefix"
