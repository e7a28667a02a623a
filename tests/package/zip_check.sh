#!/usr/bin/env bash
# Makes the ZIP with cpack and checks that it unpacks to one folder of its
# own name holding the installed tree, byte for byte, and the hosts' note.
# usage: zip_check.sh BUILD_TREE OUT_DIR PACKAGE_NAME INSTALLED_PREFIX README
set -euo pipefail
tree=$1 out=$2 name=$3 prefix=$4 readme=$5
rm -rf "$out"
cpack --config "$tree/CPackConfig.cmake" -G ZIP -B "$out" >/dev/null
[ -f "$out/$name.zip" ] || { echo "no $name.zip in $out:"; ls "$out"; exit 1; }

mkdir "$out/unpacked" "$out/expected"
(cd "$out/unpacked" && cmake -E tar xf "../$name.zip")
cp -a "$prefix/." "$out/expected/$name"
cp "$readme" "$out/expected/$name/"
diff -r "$out/expected" "$out/unpacked"
echo "$name.zip:"
(cd "$out/unpacked" && find . -type f -printf '%P\n' | LC_ALL=C sort)
