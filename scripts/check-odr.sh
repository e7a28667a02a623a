#!/usr/bin/env bash
# Builds the library alone with link-time optimisation, where GCC sees every
# type of every translation unit at once, and fails on any One Definition
# Rule violation: two different types of one name linked into the library.
# usage: check-odr.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
flags="-flto=auto -Wodr -Werror=odr"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_LIBRARY_ONLY=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$build" --target QZRandomMapFuncs
echo "no One Definition Rule violation in the library"
