#!/usr/bin/env bash
# Makes both ZIPs twice and checks that they are byte for byte the same,
# that every entry carries the one fixed time in sorted order, and what
# they hold: the main ZIP one folder of its own name with the installed
# tree, byte for byte, and README-hosts.txt with CRLF line ends; the
# symbols ZIP the PDB beside where the DLL unpacks, and the licence.
# usage: zip_check.sh ZIP_SCRIPT OUT_DIR PACKAGE_NAME INSTALLED_PREFIX PDB
set -euo pipefail
script=$1 out=$2 name=$3 prefix=$4 pdb=$5
rm -rf "$out"
# A second apart, so any time of the file system that reached the ZIPs
# (the staged files' own times) differs between the two.
cmake -DOUT="$out/first" -P "$script" >/dev/null
sleep 1
cmake -DOUT="$out/second" -P "$script" >/dev/null
for zip in "$name.zip" "$name-symbols.zip"; do
  cmp "$out/first/$zip" "$out/second/$zip"
  python3 - "$out/first/$zip" <<'PY'
import sys, zipfile
entries = zipfile.ZipFile(sys.argv[1]).infolist()
names = [e.filename for e in entries]
assert names == sorted(names), f"{sys.argv[1]}: entries not in sorted order"
times = {e.date_time for e in entries}
assert len(times) == 1, f"{sys.argv[1]}: several entry times {times}"
PY
done
echo "$name.zip and $name-symbols.zip: the same bytes from two runs, one entry time, sorted"

mkdir "$out/unpacked" "$out/expected" "$out/symbols"
(cd "$out/unpacked" && cmake -E tar xf "../first/$name.zip")
cp -a "$prefix/." "$out/expected/$name"
readme=$out/unpacked/$name/README-hosts.txt
[ -f "$readme" ] || { echo "no README-hosts.txt at the top of $name.zip"; exit 1; }
cp "$readme" "$out/expected/$name/"
diff -r "$out/expected" "$out/unpacked"
if grep -qv $'\r$' "$readme"; then echo "README-hosts.txt has lines without CRLF"; exit 1; fi

(cd "$out/symbols" && cmake -E tar xf "../first/$name-symbols.zip")
cmp "$pdb" "$out/symbols/$name/bin/$(basename "$pdb")"
for doc in LICENSE THIRD-PARTY-NOTICES.txt; do
  cmp "$prefix/share/doc/QZRandomMapFuncs/$doc" "$out/symbols/$name/share/doc/QZRandomMapFuncs/$doc"
done
for zip in "$name.zip" "$name-symbols.zip"; do
  echo "$zip:"
  python3 -c 'import sys, zipfile; [print(" ", e.filename, e.file_size) for e in zipfile.ZipFile(sys.argv[1]).infolist()]' \
    "$out/first/$zip"
done
# What the note names is what the ZIPs hold.
python3 "$(dirname "$0")/readme_paths_check.py" "$readme" "$out/unpacked/$name" "$out/symbols/$name"
