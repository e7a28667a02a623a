#!/usr/bin/env bash
# Configures and builds the consumer project against an installed prefix,
# checks that the package it found and the library it loads are the
# prefix's, and runs it: natively, where it must load the library by its
# SONAME (e.g. libQZRandomMapFuncs.so.1) from the prefix, or under Wine with
# the DLL that its build copied beside it.
# usage: consumer_check.sh PREFIX BUILD_DIR SONAME|wine [CMAKE_ARG...]
# QZ_CONSUMER names another consumer project beside this script (default
# consumer; its program is called consumer too).
set -euo pipefail
prefix=$(realpath "$1") build=$2 run=$3
shift 3
source_dir=$(dirname "$0")/${QZ_CONSUMER:-consumer}

rm -rf "$build"
cmake -S "$source_dir" -B "$build" -DCMAKE_PREFIX_PATH="$prefix" "$@" >/dev/null
cmake --build "$build"

package_dir=$(sed -n 's/^QZRandomMapFuncs_DIR:PATH=//p' "$build/CMakeCache.txt")
case $(realpath "$package_dir") in
  "$(realpath "$prefix")"/*) ;;
  *) echo "package found outside $prefix: $package_dir"; exit 1 ;;
esac

if [ "$run" = wine ]; then
  cmp "$prefix/bin/QZRandomMapFuncs.dll" "$build/QZRandomMapFuncs.dll"
  # Wine's services must not keep this script's streams open.
  "${QZ_WINE:-wine}" "$build/consumer.exe" </dev/null 2>&1 | tr -d '\r'
  exit "${PIPESTATUS[0]}"
fi
loaded=$(ldd "$build/consumer" | awk '/libQZRandomMapFuncs/ {print $1, $3}')
case $loaded in
  "$run $(realpath "$prefix")"/*) ;;
  *) echo "consumer does not load $run from $prefix: $loaded"; exit 1 ;;
esac
"$build/consumer"
