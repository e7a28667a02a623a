#!/usr/bin/env bash
# Cross-builds Google Benchmark for 32-bit Windows (mingw-w64, static) from
# Debian's own source package, once: Debian ships no mingw build of it.
# Usage: build-mingw-benchmark.sh [DEPS_DIR]; prints the install prefix.
# Idempotent: a finished install is reused, a fetched tarball is kept.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=$(mkdir -p "${1:-$root/build/bench-deps}" && cd "${1:-$root/build/bench-deps}" && pwd)
prefix=$deps/mingw-benchmark
if [ -f "$prefix/lib/cmake/benchmark/benchmarkConfig.cmake" ]; then
  echo "$prefix"
  exit 0
fi

tarball=$("$root/scripts/fetch-debian-source.sh" benchmark "$deps")

src=$deps/benchmark-src
rm -rf "$src" && mkdir -p "$src"
tar -xf "$tarball" -C "$src" --strip-components=1

echo "bench: cross-building Google Benchmark for mingw" >&2
cmake -S "$src" -B "$deps/benchmark-build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
  -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
  -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_LTO=OFF \
  -DBENCHMARK_ENABLE_INSTALL=ON -DBENCHMARK_INSTALL_DOCS=OFF \
  -DCMAKE_CXX_FLAGS="-msse2 -mfpmath=sse" >&2
cmake --build "$deps/benchmark-build" >&2
cmake --install "$deps/benchmark-build" >&2
echo "$prefix"
