#!/usr/bin/env bash
# Configures the consumer project against an installed prefix and checks
# which of the prefix's files its link would take for the library.
# usage: linked_file_check.sh PREFIX BUILD_DIR EXPECTED_RELATIVE_TO_PREFIX [CMAKE_ARG...]
set -euo pipefail
prefix=$(realpath "$1") build=$2 expected=$3
shift 3
rm -rf "$build"
cmake -S "$(dirname "$0")/consumer" -B "$build" -DCMAKE_PREFIX_PATH="$prefix" "$@" >/dev/null
linked=$(cat "$build/linked-with.txt")
[ "$linked" = "$prefix/$expected" ] || { echo "links $linked, not $prefix/$expected"; exit 1; }
echo "links $expected"
