#!/usr/bin/env bash
# Installs a build tree into a fresh prefix and compares what landed there,
# file by file and link by link, with a list; and with the tree's
# install_manifest.txt, which must name every one of them (what a packager's
# uninstall or file list is made from).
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
manifest=$(sed "s|^$prefix/||" "$tree/install_manifest.txt" | LC_ALL=C sort)
installed=$(sed 's/ -> .*//' <<<"$actual")
if [ "$manifest" != "$installed" ]; then
  echo "$tree/install_manifest.txt differs from the installed files (< manifest, > installed):"
  diff <(echo "$manifest") <(echo "$installed") || true
  exit 1
fi
echo "installed exactly the $(wc -l <<<"$expected") entries of $list, each in install_manifest.txt"
