#!/usr/bin/env bash
# Crash reports as a host author reads them: a host (fault_host.c) makes
# each export fault on an invalid buffer and reports the faulting RVA (or
# the DLL's calling frame, where the fault is in msvcrt), and
# llvm-symbolizer, given the DLL with its PDB beside it, must name the
# function whose code range holds that RVA, with a file under src/ and a
# line above 0. The range is the PDB's own procedure record, and on x64
# also the .pdata entry that holds the RVA, which must lie within it.
# usage: check_fault_symbols.sh FAULT_HOST DLL PDB OBJDUMP EXPORT...
# Runs the host with $QZ_WINE.
set -euo pipefail
host=$1 dll=$2 pdb=$3 objdump=$4
shift 4
pdbutil=$(command -v llvm-pdbutil || command -v llvm-pdbutil-14)
symbolizer=$(command -v llvm-symbolizer || command -v llvm-symbolizer-14)
[ "$(dirname "$dll")" = "$(dirname "$pdb")" ] || { echo "the PDB must lie beside $dll"; exit 2; }
status=0
fail() { echo "$*"; status=1; }

# Procedure records as "start end name" RVAs in hex, from section:offset.
section_rvas=$("$pdbutil" dump -section-headers "$pdb" | awk '/virtual address/ {print $1}')
procs=$("$pdbutil" dump -symbols "$pdb" | python3 -c '
import re, sys
rvas = [int(x, 16) for x in sys.argv[1].split()]
name = None
for line in sys.stdin:
    m = re.search(r"S_[GL]PROC32 .*?`(.*)`$", line)
    if m: name = m.group(1); continue
    m = re.search(r"addr = (\d+):(\d+), code size = (\d+)", line)
    if name is not None and m:
        start = rvas[int(m.group(1)) - 1] + int(m.group(2))
        print(f"{start:x} {start + int(m.group(3)):x} {name}"); name = None
' "$section_rvas")
readobj=$(command -v llvm-readobj || command -v llvm-readobj-14)
machine=$("$readobj" --file-headers "$dll" | sed -n 's/^Arch: //p')
pdata=
if [ "$machine" = x86_64 ]; then
  pdata=$("$objdump" -p "$dll" | python3 -c '
import re, sys
text = sys.stdin.read()
base = int(re.search(r"^ImageBase\s+([0-9a-f]+)", text, re.M).group(1), 16)
table = text[text.index("Function Table"):]
for m in re.finditer(r"^\s*[0-9a-f]+:\s+([0-9a-f]+) ([0-9a-f]+)", table, re.M):
    print(f"{int(m.group(1), 16) - base:x} {int(m.group(2), 16) - base:x}")
')
fi
# The line of a "start end ..." table whose range holds an RVA.
holding() { python3 -c '
import sys
at = int(sys.argv[1], 16)
for line in sys.stdin:
    f = line.split(" ", 2)
    if len(f) >= 2 and int(f[0], 16) <= at < int(f[1], 16): print(line.rstrip("\n"))
' "$1"; }
# The qualified name without return type, arguments or template arguments,
# which llvm-symbolizer and llvm-pdbutil spell differently.
stem() { sed 's/[<(].*//' <<<"$1" | awk '{print $NF}'; }

for export in "$@"; do
  report=$("$QZ_WINE" "$host" "$dll" "$export" </dev/null 2>/dev/null | tr -d '\r') ||
    { fail "$export: $report"; continue; }
  rva=$(sed -n 's/.*RVA \(0x[0-9a-f]*\)$/\1/p' <<<"$report")
  [ -n "$rva" ] || { fail "$export: no RVA in: $report"; continue; }
  answer=$("$symbolizer" --obj="$dll" --relative-address --no-inlines "$rva")
  function=$(sed -n 1p <<<"$answer") place=$(sed -n 2p <<<"$answer")
  demangled=$(llvm-cxxfilt "$function" 2>/dev/null || echo "$function")
  file=${place%:*:*} line=${place%:*}; line=${line##*:}
  echo "$report"
  echo "  $demangled"
  echo "  $place"
  case "$file" in *\\src\\*|*/src/*) ;; *) fail "$export: $file is not under src/" ;; esac
  [ "$line" -gt 0 ] 2>/dev/null || fail "$export: line $line"
  holder=$(holding "$rva" <<<"$procs")
  [ "$(wc -l <<<"$holder")" -eq 1 ] && [ -n "$holder" ] ||
    { fail "$export: $rva is in $(wc -l <<<"$holder") procedure records: $holder"; continue; }
  read -r start end name <<<"$holder"
  [ "$(stem "$demangled")" = "$(stem "$name")" ] ||
    fail "$export: llvm-symbolizer names $demangled, the PDB's procedure at $start-$end is $name"
  if [ "$machine" = x86_64 ]; then
    entry=$(holding "$rva" <<<"$pdata")
    [ -n "$entry" ] || { fail "$export: no .pdata entry holds $rva"; continue; }
    read -r begin finish <<<"$entry"
    [ $((0x$begin)) -ge $((0x$start)) ] && [ $((0x$finish)) -le $((0x$end)) ] ||
      fail "$export: .pdata $begin-$finish is not within the procedure $start-$end"
    echo "  procedure 0x$start-0x$end, .pdata 0x$begin-0x$finish"
  else
    echo "  procedure 0x$start-0x$end"
  fi
done
exit $status
