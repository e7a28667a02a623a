#!/usr/bin/env bash
# Which parts of the toolchain's libraries the DLL contains, from its link
# map: every archive member linked from outside the build tree must be in
# the list below, each of which THIRD-PARTY-NOTICES.txt names. A member
# that is new here needs its licence checked and noticed before it joins.
# usage: check_linked_runtime.sh LINK_MAP BUILD_TREE
set -euo pipefail
map=$1 tree=$(realpath "$2")
# GCC's runtime (GPLv3 with the Runtime Library Exception): helper routines.
# mingw-w64's import libraries (ZPL 2.1): the stubs of the imports.
allowed='^(libgcc\.a\((_chkstk_ms|_divdi3|_divmoddi4|_udivdi3|_popcountsi2|cpuinfo)\.o\)|(libkernel32|libmsvcrt|libopengl32)\.a\(.*\.o\))$'
members=$(grep -oE '^/[^ ]+\.a\([^)]+\)' "$map" | grep -v "^$tree/" | sed 's|.*/||' | LC_ALL=C sort -u)
[ -n "$members" ] || { echo "no toolchain members in $map"; exit 1; }
unexpected=$(grep -vE "$allowed" <<<"$members" || true)
if [ -n "$unexpected" ]; then
  echo "linked from the toolchain but not in THIRD-PARTY-NOTICES.txt:"
  sed 's/^/  /' <<<"$unexpected"
  exit 1
fi
echo "toolchain members linked, all noticed:"
sed 's/^/  /' <<<"$members" | sed 's/\(lib[a-z0-9]*\.a\)(lib[a-z0-9_]*[sth][0-9]*\.o)/\1(import stubs)/' | uniq
