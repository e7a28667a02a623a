#!/usr/bin/env bash
# Compares a built DLL's export table with its .def file and checks that it
# imports only Windows system DLLs.
# usage: check-dll-tables.sh OBJDUMP DLL DEF ALLOWED_IMPORT...
set -euo pipefail
objdump=$1 dll=$2 def=$3
shift 3
dump=$("$objdump" -p "$dll")

expected=$(awk '/^EXPORTS/{on=1; next} on && $1 !~ /^;/ && NF {sub(/^@/, "", $2); print $2, $1}' "$def")
base=$(sed -n 's/^Export Address Table -- Ordinal Base \([0-9]*\).*/\1/p' <<<"$dump")
actual=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
  sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' |
  awk -v base="$base" '{print $1 + base, $2}')
if [ "$expected" != "$actual" ]; then
  echo "export table differs from $def"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi

status=0
while read -r name; do
  allowed=no
  for a in "$@"; do [ "${name,,}" = "${a,,}" ] && allowed=yes; done
  if [ $allowed = no ]; then echo "unexpected import: $name"; status=1; fi
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
[ $status -eq 0 ] && echo "exports match $def; imports: $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | tr '\n' ' ')"
exit $status
