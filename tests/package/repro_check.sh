#!/usr/bin/env bash
# The shipped tree built from two checkouts of the same sources in folders
# of different names and depths, one built inside its checkout and one
# outside, as host authors build a release: the DLL, its PDB, the import
# libraries and both ZIPs must be byte for byte the same, and no shipped
# file (the DLL, the PDB, the import libraries, the ZIPs' every entry) may
# hold either checkout's or either build folder's absolute path. Library
# only, so the two builds stay short.
# usage: repro_check.sh SOURCE_DIR TOOLCHAIN_FILE OUT_DIR PACKAGE_NAME
# (TOOLCHAIN_FILE relative to SOURCE_DIR)
set -euo pipefail
source=$1 toolchain=$2 out=$3 name=$4
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd -P)
checkouts=("$out/checkout" "$out/elsewhere/deeper/another-checkout")
trees=("${checkouts[0]}/build/shipped" "$out/second-of-another-name")
# The files a clone holds (a checkout's own build folders left out).
for checkout in "${checkouts[@]}"; do
  mkdir -p "$checkout"
  if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source" ls-files -z --cached --others --exclude-standard |
      tar -C "$source" --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -C "$checkout" -xf -
  else
    tar -C "$source" --exclude=./build --exclude-vcs -cf - . | tar -C "$checkout" -xf -
  fi
done
for i in 0 1; do
  cmake -S "${checkouts[$i]}" -B "${trees[$i]}" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQZ_LIBRARY_ONLY=ON -DCMAKE_TOOLCHAIN_FILE="${checkouts[$i]}/$toolchain" >/dev/null
  cmake --build "${trees[$i]}" -j2 >/dev/null
  cmake --build "${trees[$i]}" --target zips >/dev/null
done
shipped=(bin/QZRandomMapFuncs.dll bin/QZRandomMapFuncs.pdb lib/QZRandomMapFuncs.lib
         lib/libQZRandomMapFuncs.dll.a)
status=0
for file in "${shipped[@]}" "$name.zip" "$name-symbols.zip"; do
  if cmp "${trees[0]}/$file" "${trees[1]}/$file"; then
    echo "identical: $file ($(stat -c %s "${trees[0]}/$file") bytes)"
  else
    status=1
  fi
done
# Every file a host receives, the ZIPs unpacked, against all four folders.
folders=(-e "${checkouts[0]}" -e "${checkouts[1]}" -e "${trees[0]}" -e "${trees[1]}")
for tree in "${trees[@]}"; do
  mkdir -p "$tree/unpacked"
  for zip in "$name.zip" "$name-symbols.zip"; do
    (cd "$tree/unpacked" && cmake -E tar xf "../$zip")
  done
  found=$(cd "$tree" && strings -a -f "${shipped[@]}" $(find unpacked -type f) |
          grep -F "${folders[@]}" | cut -d: -f1 | sort | uniq -c || true)
  if [ -n "$found" ]; then
    echo "checkout or build folder paths in shipped files of $tree (strings per file):"
    sed 's/^/  /' <<<"$found"
    status=1
  fi
done
[ $status -eq 0 ] && echo "no checkout or build folder path in any shipped file or ZIP entry"
readobj=$(command -v llvm-readobj || command -v llvm-readobj-14)
"$readobj" --file-headers "${trees[0]}/bin/QZRandomMapFuncs.dll" | grep -E 'TimeDateStamp|SizeOfImage'
exit $status
