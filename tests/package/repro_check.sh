#!/usr/bin/env bash
# The shipped tree built from the same sources in two folders of different
# names, as a host author checks a release: the DLL, its PDB, the import
# libraries and both ZIPs must be byte for byte the same, and no shipped
# file (the ZIPs' every entry) may hold either build folder's absolute path.
# Library only, so the two builds stay short.
# usage: repro_check.sh SOURCE_DIR TOOLCHAIN_FILE OUT_DIR PACKAGE_NAME
set -euo pipefail
source=$1 toolchain=$2 out=$3 name=$4
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
trees=("$out/first" "$out/second-of-another-name")
for tree in "${trees[@]}"; do
  cmake -S "$source" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_LIBRARY_ONLY=ON \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null
  cmake --build "$tree" -j2 >/dev/null
  cmake --build "$tree" --target zips >/dev/null
done
status=0
for file in bin/QZRandomMapFuncs.dll bin/QZRandomMapFuncs.pdb lib/QZRandomMapFuncs.lib \
            lib/libQZRandomMapFuncs.dll.a "$name.zip" "$name-symbols.zip"; do
  if cmp "${trees[0]}/$file" "${trees[1]}/$file"; then
    echo "identical: $file ($(stat -c %s "${trees[0]}/$file") bytes)"
  else
    status=1
  fi
done
# Every file a host receives, unpacked, against both folders' paths.
for tree in "${trees[@]}"; do
  mkdir -p "$tree/unpacked"
  for zip in "$name.zip" "$name-symbols.zip"; do
    (cd "$tree/unpacked" && cmake -E tar xf "../$zip")
  done
  found=$(grep -rlaF -e "${trees[0]}" -e "${trees[1]}" "$tree/unpacked" || true)
  if [ -n "$found" ]; then
    echo "build folder paths in shipped files:"; sed 's/^/  /' <<<"$found"; status=1
  fi
done
[ $status -eq 0 ] && echo "no build folder path in any file of either ZIP"
readobj=$(command -v llvm-readobj || command -v llvm-readobj-14)
"$readobj" --file-headers "${trees[0]}/bin/QZRandomMapFuncs.dll" | grep -E 'TimeDateStamp|SizeOfImage'
exit $status
