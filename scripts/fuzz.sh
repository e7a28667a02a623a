#!/usr/bin/env bash
# A long libFuzzer run of every fuzz target (or of those named) under ASan
# and UBSan (clang). Each target grows its corpus in build/fuzz-corpus/<target>,
# kept from run to run and starting from the seeds in fuzz/corpus/<target>;
# the repository's seeds are never changed. Prints the executions per target
# and fails if any target found something (the input is kept in
# build/fuzz/artifacts).
# usage: scripts/fuzz.sh [seconds-per-target [target...]]   (default 600, all)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
source scripts/fuzz-common.sh

seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(fuzz_targets)
fuzz_configure_and_build
fuzz_run_all "$seconds" build/fuzz-corpus "${targets[@]}"
