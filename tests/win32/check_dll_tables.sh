#!/usr/bin/env bash
# What a host's process gets from a built DLL, as objdump shows it: the
# export table against the .def, the import table against a list of
# allowed DLL!function pairs (DLL names compared without case), no TLS
# directory (whose callbacks every thread of the host would run), no COFF
# symbol table, a CodeView record in the Debug Directory, and the OS and
# subsystem versions of the PE header.
# usage: check_dll_tables.sh OBJDUMP DLL DEF ALLOWED_IMPORTS_FILE OS_VERSION
set -euo pipefail
objdump=$1 dll=$2 def=$3 allowed_file=$4 os_version=$5
dump=$("$objdump" -p "$dll")
status=0
fail() { echo "$(basename "$dll"): $*"; status=1; }

expected=$(awk '/^EXPORTS/{on=1; next} on && $1 !~ /^;/ && NF {sub(/^@/, "", $NF); print $NF, $1}' "$def")
base=$(sed -n 's/^Export Address Table -- Ordinal Base \([0-9]*\).*/\1/p' <<<"$dump")
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
  sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' |
  awk -v base="$base" '{print $1 + base, $2}')
if [ "$expected" != "$exports" ]; then
  fail "export table differs from $def (< .def, > DLL)"
  diff <(echo "$expected") <(echo "$exports") || true
fi

# objdump lists each DLL's imports as "vma hint name" lines after its name.
imports=$(awk '/^[[:space:]]*DLL Name:/ {dll = tolower($3); next}
               dll && /^[[:space:]]*[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+[A-Za-z_]/ {print dll "!" $3}
               /^$/ {dll = ""}' <<<"$dump" | LC_ALL=C sort)
allowed=$(grep -v '^#' "$allowed_file" | grep . | LC_ALL=C sort)
if [ "$imports" != "$allowed" ]; then
  fail "imports differ from $allowed_file (< allowed, > imported)"
  diff <(echo "$allowed") <(echo "$imports") || true
fi

tls=$(sed -n 's/^Entry 9 \([0-9a-f]*\) \([0-9a-f]*\) Thread Storage Directory.*/\1 \2/p' <<<"$dump")
[ -n "$tls" ] || fail "objdump shows no data directory entry 9"
[ -z "$(tr -d '0 ' <<<"$tls")" ] || fail "has a TLS directory: $tls"
"$objdump" -h "$dll" | grep -q ' \.tls ' && fail "has a .tls section"
[ "$(sed -n 's/^PointerToSymbolTable[[:space:]]*//p' <<<"$dump" | tr -d 0)" = "" ] ||
  fail "carries a COFF symbol table"
"$objdump" -h "$dll" | grep -q ' \.debug_' && fail "carries DWARF sections"
grep -q 'Entry 6 [0-9a-f]*[1-9a-f][0-9a-f]* [0-9a-f]* Debug Directory' <<<"$dump" ||
  fail "has no Debug Directory"

for field in OSystemVersion SubsystemVersion; do
  version=$(sed -n "s/^Major$field[[:space:]]*//p" <<<"$dump").$(sed -n "s/^Minor$field[[:space:]]*//p" <<<"$dump")
  [ "$version" = "$os_version" ] || fail "$field $version, not $os_version"
done

if [ $status -eq 0 ]; then
  echo "$(basename "$dll"): exports match $(basename "$def"); no TLS directory, symbols or DWARF;" \
       "OS and subsystem version $os_version; imports:"
  sed 's/^/  /' <<<"$imports"
fi
exit $status
