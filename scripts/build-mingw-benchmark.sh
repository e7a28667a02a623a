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

# A private deb-src list, so the machine's own apt configuration is untouched.
apt_dir=$deps/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources"
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
    >"$apt_dir/sources/debian-src.sources"
else
  cat >"$apt_dir/sources/debian-src.sources" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
fi
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources"
          -o Dir::State::Lists="$apt_dir/lists" -o APT::Sandbox::User=root)

tarball=$(find "$deps" -maxdepth 1 -name 'benchmark_*.orig.tar.*' | head -n 1)
if [ -z "$tarball" ]; then
  echo "bench: fetching Debian's benchmark source package" >&2
  apt-get "${apt_opts[@]}" update -q >&2
  (cd "$deps" && apt-get "${apt_opts[@]}" source --download-only benchmark >&2)
  tarball=$(find "$deps" -maxdepth 1 -name 'benchmark_*.orig.tar.*' | head -n 1)
fi
[ -n "$tarball" ] || { echo "bench: no benchmark source tarball" >&2; exit 1; }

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
