#!/usr/bin/env bash
# qz/export_names.h in every language mode a host may build in: C89 to C17
# and C++98 to C++20, with gcc/g++ and clang/clang++, -pedantic -Wall
# -Wextra -Werror; each program runs and checks the table.
# usage: export_names_modes.sh INCLUDE_DIR SOURCE_DIR WORK_DIR
set -euo pipefail
include=$1 sources=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
flags=(-pedantic -Wall -Wextra -Werror -I "$include")
built=0
for compiler in gcc clang; do
  for std in c89 c99 c11 c17; do
    "$compiler" -std=$std "${flags[@]}" "$sources/export_names_user.c" -o "$work/c-$compiler-$std"
    "$work/c-$compiler-$std" >/dev/null
    built=$((built + 1))
  done
done
for compiler in g++ clang++; do
  for std in c++98 c++03 c++11 c++14 c++17 c++20; do
    "$compiler" -std=$std "${flags[@]}" "$sources/export_names_user.cpp" -o "$work/cxx-$compiler-$std"
    "$work/cxx-$compiler-$std" >/dev/null
    built=$((built + 1))
  done
done
echo "qz/export_names.h: $built programs, C89..C17 and C++98..C++20, gcc and clang, warning-free"
