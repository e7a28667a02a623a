#!/usr/bin/env bash
# An installed program or shared library is stripped, and its debug information lies
# where its .gnu_debuglink says, with the same build id, as gdb finds it.
# (readelf complains of the debug file of a program, whose .interp holds
# no bytes: its complaints are left out.)
# usage: split_debug_check.sh FILE DEBUG_FILE
set -euo pipefail
library=$1 debug=$2
sections() { readelf -W -S "$1" 2>/dev/null | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p'; }
build_id() { readelf -n "$1" 2>/dev/null | sed -n 's/^ *Build ID: //p'; }
status=0
fail() { echo "$*"; status=1; }

if sections "$library" | grep -qE '^(\.symtab|\.debug_)'; then
  fail "$library is not stripped: $(sections "$library" | grep -E '^(\.symtab|\.debug_)' | tr '\n' ' ')"
fi
sections "$debug" | grep -qx .debug_info || fail "$debug holds no .debug_info"
link=$(readelf -W --string-dump=.gnu_debuglink "$library" | sed -n 's/^ *\[ *0\] *//p')
[ "$link" = "$(basename "$debug")" ] || fail "$library's debuglink names '$link'"
[ "$(dirname "$(realpath "$debug")")" = "$(dirname "$(realpath "$library")")/.debug" ] ||
  fail "$debug is not in the .debug folder beside $library, where gdb looks"
id=$(build_id "$library")
[ -n "$id" ] && [ "$id" = "$(build_id "$debug")" ] || fail "build ids differ: $id, $(build_id "$debug")"
[ $status -eq 0 ] && echo "$(basename "$library"): stripped, debug information in .debug/$link, build id $id"
exit $status
