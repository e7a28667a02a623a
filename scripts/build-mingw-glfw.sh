#!/usr/bin/env bash
# Cross-builds GLFW (static, Win32 and WGL) for mingw-w64 from Debian's own
# source package, once: Debian ships no mingw build of it. qzmap view's
# window in qzmap.exe comes from it.
# Usage: build-mingw-glfw.sh TOOLCHAIN [DEPS_DIR]; TOOLCHAIN is one of the
# project's cmake/mingw-*.cmake names. Prints the install prefix.
# Idempotent: a finished install is reused, a fetched tarball is kept.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$1
deps=$(mkdir -p "${2:-$root/build/glfw-deps}" && cd "${2:-$root/build/glfw-deps}" && pwd)
arch=${toolchain#mingw-}
arch=${arch%.cmake}
prefix=$deps/mingw-glfw-$arch
if [ -f "$prefix/lib/cmake/glfw3/glfw3Config.cmake" ]; then
  echo "$prefix"
  exit 0
fi

tarball=$(find "$deps" -maxdepth 1 -name 'glfw3_*.orig.tar.*' | head -n 1)
if [ -z "$tarball" ]; then
  echo "glfw: fetching Debian's glfw3 source package" >&2
  "$root/scripts/fetch-debian-source.sh" glfw3 "$deps" >&2
  tarball=$(find "$deps" -maxdepth 1 -name 'glfw3_*.orig.tar.*' | head -n 1)
fi
[ -n "$tarball" ] || { echo "glfw: no glfw3 source tarball" >&2; exit 1; }
src=$deps/glfw-src-$arch
rm -rf "$src" && mkdir -p "$src"
tar -xf "$tarball" -C "$src" --strip-components=1

echo "glfw: cross-building GLFW for $arch mingw" >&2
cmake -S "$src" -B "$deps/glfw-build-$arch" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
  -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF \
  -DGLFW_INSTALL=ON >&2
cmake --build "$deps/glfw-build-$arch" >&2
cmake --install "$deps/glfw-build-$arch" >&2
echo "$prefix"
