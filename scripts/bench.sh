#!/usr/bin/env bash
# Kept for habit: the benchmarks are bench/run (native and the DLL under
# Wine, one table of ratios). Arguments are passed on.
exec "$(dirname "$0")/../bench/run" "$@"
