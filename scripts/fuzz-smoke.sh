#!/usr/bin/env bash
# A bounded libFuzzer run of every fuzz target under ASan and UBSan (clang):
# each target replays its seeds and fuzzes for a few seconds, one target per
# core at a time, so all targets together take under a minute. Fails on any
# crash, sanitizer report, leak, timeout, out-of-memory or failed check. New inputs go to a temporary
# folder; the long run that keeps them is scripts/fuzz.sh.
# usage: scripts/fuzz-smoke.sh [seconds-per-target]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
source scripts/fuzz-common.sh

seconds=${1:-5}
fuzz_configure_and_build
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mapfile -t targets < <(fuzz_targets)
fuzz_run_all "$seconds" "$scratch" "${targets[@]}"
