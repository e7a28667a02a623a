#!/usr/bin/env bash
# A long libFuzzer run of the exports with ASan and UBSan (clang); the whole
# library is instrumented for coverage.
# usage: scripts/fuzz.sh [seconds]   (default 600); the corpus stays in build/fuzz/corpus
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DQZ_SANITIZE=ON -DQZ_LIBFUZZER=ON >/dev/null
cmake --build build/fuzz --target qz_fuzz
mkdir -p build/fuzz/corpus
ASAN_OPTIONS=allocator_may_return_null=1 \
  exec build/fuzz/fuzz/qz_fuzz -max_total_time="${1:-600}" -max_len=8192 build/fuzz/corpus
