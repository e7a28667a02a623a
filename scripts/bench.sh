#!/usr/bin/env bash
# Benchmarks of the native core, each reported also as a ratio to baselines
# measured in the same run. Extra arguments go to Google Benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native --target qz_bench
exec build/native/bench/qz_bench --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true "$@"
