#!/usr/bin/env bash
# Which parts of the toolchain's libraries the DLL contains, from lld's link
# map (link.exe's format, whose last column names each symbol's library and
# member as lib:member): every member of an archive that is not one of the
# build tree's own must be one THIRD-PARTY-NOTICES.txt names for this DLL,
# and libgcc's members exactly those the notice lists. A member that is new
# here needs its licence checked and noticed before it joins.
# usage: check_linked_runtime.sh LINK_MAP BUILD_TREE MACHINE(i686|x86_64)
set -euo pipefail
map=$1 tree=$2 machine=$3
# GCC's runtime (GPLv3 with the Runtime Library Exception): helper routines,
# as the notices list them for each DLL.
case "$machine" in
  i686) libgcc='_chkstk _divdi3 _udivdi3 cpuinfo' ;;
  x86_64) libgcc='_chkstk_ms cpuinfo' ;;
  *) echo "unknown machine $machine"; exit 2 ;;
esac
# mingw-w64's import libraries (ZPL 2.1): the stubs of the imports.
stubs='^(libkernel32|libmsvcrt|libopengl32):'
own=$(find "$tree" -name 'lib*.a' -printf '%f\n' | sed 's/\.a$//' | LC_ALL=C sort -u)
members=$(awk '$NF ~ /^lib[A-Za-z0-9_]+:[^ ]+\.o(bj)?$/ {print $NF}' "$map" | LC_ALL=C sort -u |
  grep -vF -f <(sed 's/$/:/' <<<"$own") || true)
[ -n "$members" ] || { echo "no toolchain members in $map"; exit 1; }
status=0
unexpected=$(grep -vE "$stubs" <<<"$members" | grep -v '^libgcc:' || true)
if [ -n "$unexpected" ]; then
  echo "linked from the toolchain but not in THIRD-PARTY-NOTICES.txt:"
  sed 's/^/  /' <<<"$unexpected"
  status=1
fi
expected=$(tr ' ' '\n' <<<"$libgcc" | sed 's/^/libgcc:/; s/$/.o/' | LC_ALL=C sort)
linked=$(grep '^libgcc:' <<<"$members" || true)
if [ "$expected" != "$linked" ]; then
  echo "libgcc members differ from those the notices name for $machine (< noticed, > linked):"
  diff <(echo "$expected") <(echo "$linked") || true
  status=1
fi
[ $status -eq 0 ] || exit 1
echo "toolchain members linked, all noticed:"
sed 's/^/  /' <<<"$members" | sed 's/\(lib[a-z0-9]*\):lib[a-z0-9_]*[sth][0-9]*\.o/\1 (import stubs)/' | uniq
