#!/usr/bin/env bash
# Cross-builds Google Benchmark for 32-bit Windows (mingw-w64, static) from
# Debian's own source package, once: Debian ships no mingw build of it.
# Usage: build-mingw-benchmark.sh [DEPS_DIR]; prints the install prefix.
# Idempotent: a finished install is reused, a fetched tarball is kept. The
# build's own output goes to DEPS_DIR/benchmark-build.log, shown on failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=$(mkdir -p "${1:-$root/build/bench-deps}" && cd "${1:-$root/build/bench-deps}" && pwd)
prefix=$deps/mingw-benchmark
if [ -f "$prefix/lib/cmake/benchmark/benchmarkConfig.cmake" ]; then
  echo "$prefix"
  exit 0
fi

tarball=$(find "$deps" -maxdepth 1 -name 'benchmark_*.orig.tar.*' | head -n 1)
if [ -z "$tarball" ]; then
  echo "bench: fetching Debian's benchmark source package" >&2
  "$root/scripts/fetch-debian-source.sh" benchmark "$deps" >&2
  tarball=$(find "$deps" -maxdepth 1 -name 'benchmark_*.orig.tar.*' | head -n 1)
fi
[ -n "$tarball" ] || { echo "bench: no benchmark source tarball" >&2; exit 1; }

src=$deps/benchmark-src
rm -rf "$src" && mkdir -p "$src"
tar -xf "$tarball" -C "$src" --strip-components=1

log=$deps/benchmark-build.log
echo "bench: cross-building Google Benchmark for mingw (log: $log)" >&2
# Its feature checks only compile when cross-compiling and warn that they
# did not run: the two that pass are stated instead (mingw-w64's libstdc++
# has std::regex and a steady clock).
if ! { cmake -S "$src" -B "$deps/benchmark-build" -G Ninja \
         -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release \
         -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
         -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
         -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_LTO=OFF \
         -DBENCHMARK_ENABLE_INSTALL=ON -DBENCHMARK_INSTALL_DOCS=OFF \
         -DHAVE_STD_REGEX=1 -DHAVE_STEADY_CLOCK=1 \
         -DCMAKE_CXX_FLAGS="-msse2 -mfpmath=sse" &&
       cmake --build "$deps/benchmark-build" &&
       cmake --install "$deps/benchmark-build"; } >"$log" 2>&1; then
  echo "bench: the cross build failed; the end of $log:" >&2
  tail -n 30 "$log" >&2
  exit 1
fi
if grep -q 'CMake Warning' "$log"; then
  echo "bench: CMake warned while configuring Google Benchmark (see $log)" >&2
fi
echo "$prefix"
