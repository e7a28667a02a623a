#!/usr/bin/env bash
# Every test: installs what is missing, builds natively (plain and with
# sanitizers) and for Win32, runs the native suites twice (plain, then with
# ASan and UBSan), a short libFuzzer run of every fuzz target, then the Win32
# suites under Wine inside a virtual X server (for the real OpenGL render).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

step() { printf '\n== %s\n' "$*"; }

step "native build and tests"
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native
ctest --test-dir build/native --output-on-failure -j2

step "every native test again with AddressSanitizer and UBSan"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQZ_SANITIZE=ON >/dev/null
cmake --build build/asan
ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 \
  ctest --test-dir build/asan --output-on-failure -j2

step "fuzz targets: a short libFuzzer run of each, with ASan and UBSan (clang)"
./scripts/fuzz-smoke.sh 5

step "Win32 build and tests under Wine"
# Google Benchmark for mingw, cross-built once, so the DLL's benchmark
# programs are built and smoke-tested here too.
gbench=$(./scripts/build-mingw-benchmark.sh)
toolchain=()  # given once: CMake warns when it is given again
[ -f build/win32/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake)
cmake -S . -B build/win32 -G Ninja -DCMAKE_BUILD_TYPE=Release "${toolchain[@]}" \
  -Dbenchmark_DIR="$gbench/lib/cmake/benchmark" >/dev/null
cmake --build build/win32
xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir build/win32 --output-on-failure
