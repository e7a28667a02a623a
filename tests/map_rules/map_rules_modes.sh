#!/usr/bin/env bash
# qz/map_rules.h in every language mode and with every compiler a host may
# build with: C89 to C17 and C++98 to C++20; gcc and clang, whose programs
# run; both mingw-w64 compilers and clang-cl (x86 and x64), which compile
# (from C++14 on the examples are static_asserts, checked by every one).
# -pedantic-errors -Wall -Wextra -Werror (clang-cl: /W4 /WX, its -Wall
# being -Weverything), and -Wold-style-cast in C++; the header through -I.
# usage: map_rules_modes.sh INCLUDE_DIR EXAMPLES_SOURCE WORK_DIR
set -euo pipefail
include=$1 source=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
c_modes=(c89 c99 c11 c17)
cxx_modes=(c++98 c++03 c++11 c++14 c++17 c++20)
strict=(-pedantic-errors -Wall -Wextra -Werror -I "$include")
built=0 failed=0

# attempt NAME COMMAND...: runs one build (or run), reporting its failure.
attempt() {
  local name=$1
  shift
  if "$@" >"$work/$name.log" 2>&1; then
    built=$((built + 1))
  else
    echo "FAIL $name (status $?):" && sed 's/^/  /' "$work/$name.log"
    failed=$((failed + 1))
  fi
}

# gnu_style KIND COMPILER RUNS: every mode of KIND (c or c++) with COMPILER.
gnu_style() {
  local kind=$1 compiler=$2 runs=$3 std name modes=("${c_modes[@]}") extra=(-x c)
  [ "$kind" = c ] || { modes=("${cxx_modes[@]}"); extra=(-x c++ -Wold-style-cast); }
  for std in "${modes[@]}"; do
    name=$compiler-$std
    if [ "$runs" = run ]; then
      attempt "$name" sh -c '"$@" -o "$0" && "$0"' "$work/$name" "$compiler" -std="$std" \
        "${strict[@]}" "${extra[@]}" "$source"
    else
      attempt "$name" "$compiler" -std="$std" "${strict[@]}" "${extra[@]}" -c "$source" \
        -o "$work/$name.o"
    fi
  done
}

# clang_cl ARCH: every mode with clang-cl for ARCH-pc-windows-msvc.
clang_cl() {
  local arch=$1 std name
  for std in "${c_modes[@]}" "${cxx_modes[@]}"; do
    name=clang-cl-$arch-$std
    local input=(/Tc"$source")
    [[ $std != c++* ]] || input=(-Wold-style-cast /Tp"$source")
    attempt "$name" clang --driver-mode=cl --target="$arch-pc-windows-msvc" /nologo /c /W4 /WX \
      /clang:-std="$std" /clang:-pedantic-errors -I "$include" /Fo"$work/$name.obj" "${input[@]}"
  done
}

gnu_style c gcc run
gnu_style c clang run
gnu_style c++ g++ run
gnu_style c++ clang++ run
for arch in i686 x86_64; do
  gnu_style c "$arch-w64-mingw32-gcc" compile
  gnu_style c++ "$arch-w64-mingw32-g++" compile
  clang_cl "$arch"
done
if [ "$failed" -ne 0 ]; then
  echo "qz/map_rules.h: $failed of $((built + failed)) builds failed"
  exit 1
fi
echo "qz/map_rules.h: $built builds, C89..C17 and C++98..C++20, gcc, clang, mingw-w64 and clang-cl, warning-free"
