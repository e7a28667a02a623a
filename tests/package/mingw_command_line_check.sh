#!/usr/bin/env bash
# Builds the consumer's program for Win32 with the compiler alone, as the
# hosts' note says (-I include, -L lib -lQZRandomMapFuncs), and runs it
# under Wine with the DLL copied beside it.
# usage: mingw_command_line_check.sh CC PREFIX BUILD_DIR
set -euo pipefail
cc=$1 prefix=$2 build=$3
rm -rf "$build" && mkdir -p "$build"
"$cc" -I "$prefix/include" "$(dirname "$0")/consumer/main.c" -o "$build/consumer.exe" \
  -L "$prefix/lib" -lQZRandomMapFuncs
cp "$prefix/bin/QZRandomMapFuncs.dll" "$build/"
"${QZ_WINE:-wine}" "$build/consumer.exe" </dev/null 2>&1 | tr -d '\r'
