#!/usr/bin/env bash
# Installs a build tree into a fresh prefix and compares what landed there,
# file by file and link by link, with a list and with the tree's
# install_manifest.txt.
# usage: install_check.sh BUILD_TREE PREFIX EXPECTED_LIST
set -euo pipefail
tree=$1 prefix=$2 list=$3
rm -rf "$prefix"
cmake --install "$tree" --prefix "$prefix"
actual=$(cd "$prefix" && find . \( -type f -printf '%P\n' \) -o \( -type l -printf '%P -> %l\n' \) |
  LC_ALL=C sort)
expected=$(LC_ALL=C sort "$list")
if [ "$actual" != "$expected" ]; then
  echo "installed files differ from $list (< expected, > installed):"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
# install_manifest.txt, which uninstalling and packaging read, names
# every file and link installed, split-off debug information included.
manifest=$(sed "s|^$prefix/||" "$tree/install_manifest.txt" | LC_ALL=C sort -u)
landed=$(sed 's/ -> .*//' <<<"$actual")
if [ "$manifest" != "$landed" ]; then
  echo "install_manifest.txt differs from what was installed (< listed, > installed):"
  diff <(echo "$manifest") <(echo "$landed") || true
  exit 1
fi
echo "installed exactly the $(wc -l <<<"$expected") entries of $list, each in install_manifest.txt"
