#!/usr/bin/env bash
# Every test: installs what is missing, builds natively (plain and with
# sanitizers), for WebAssembly, for 32-bit and for 64-bit Windows, runs the
# native suites twice (plain, then with ASan and UBSan), the WebAssembly
# package's against the native library, the map studio's in headless
# chromium against qzmap, a short libFuzzer run of every
# fuzz target, then the suites of each DLL under Wine inside a virtual X
# server (for the real OpenGL render). The 64-bit tree comes last: its hosts
# compare their reports with the 32-bit tree's hosts.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# What the tests drive from npm (chromium's driver, the .glb export's
# clients), as their lock files pin them.
./scripts/install-npm-packages.sh

step() { printf '\n== %s\n' "$*"; }

step "native build and tests"
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native
ctest --test-dir build/native --output-on-failure -j2

step "WebAssembly package: against the shared library, in Node and in headless chromium"
./scripts/test-wasm.sh build/native

step "the map studio (web/) in headless chromium against qzmap"
./scripts/test-web.sh build/native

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
# GLFW for qzmap view's window, cross-built the same way. Only the 32-bit
# tree builds the tool.
glfw32=$(./scripts/build-mingw-glfw.sh mingw-i686.cmake)
# cross_tree TREE TOOLCHAIN CTEST_JOBS [CMAKE_ARG...]: configures and builds
# build/TREE, then runs its suites under Wine.
cross_tree() {
  local tree=build/$1 toolchain=()  # given once: CMake warns when it is given again
  [ -f "$tree/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE="cmake/$2")
  # The hosts' checker is build/native's, built above.
  cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release "${toolchain[@]}" \
    -DQZ_NATIVE_CHECKER="$PWD/build/native/tests/hosts/qz_host_checker" "${@:4}" >/dev/null
  cmake --build "$tree"
  xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir "$tree" --output-on-failure -j"$3"
}
# Two tests at a time: the suites wait on Wine more than they compute.
cross_tree win32 mingw-i686.cmake 2 -Dbenchmark_DIR="$gbench/lib/cmake/benchmark" \
  -Dglfw3_DIR="$glfw32/lib/cmake/glfw3"

step "64-bit Windows build and tests under wine64"
cross_tree win64 mingw-x86_64.cmake 2
