#!/usr/bin/env bash
# The DLL's PDB as a Windows debugger finds and reads it: the CodeView
# record in the DLL's Debug Directory names the PDB by file name, GUID and
# age, the PDB has that GUID and age, and its publics hold the function of
# each export in the .def (stdcall-decorated on 32-bit, plain on x64).
# usage: check_pdb.sh DLL PDB DEF
set -euo pipefail
dll=$1 pdb=$2 def=$3
readobj=$(command -v llvm-readobj || command -v llvm-readobj-14)
pdbutil=$(command -v llvm-pdbutil || command -v llvm-pdbutil-14)
status=0
fail() { echo "$*"; status=1; }

record=$("$readobj" --coff-debug-directory "$dll")
# PDBGUID: (49 F7 D5 E4 E6 31 52 FE ...): the first three fields little-endian.
read -ra b <<<"$(sed -n 's/.*PDBGUID: (\(.*\)).*/\1/p' <<<"$record")"
[ ${#b[@]} -eq 16 ] || { echo "no CodeView GUID in $dll"; exit 1; }
dll_guid="{${b[3]}${b[2]}${b[1]}${b[0]}-${b[5]}${b[4]}-${b[7]}${b[6]}-${b[8]}${b[9]}-${b[10]}${b[11]}${b[12]}${b[13]}${b[14]}${b[15]}}"
dll_age=$(sed -n 's/.*PDBAge: \([0-9]*\).*/\1/p' <<<"$record")
dll_pdb_name=$(sed -n 's/.*PDBFileName: \(.*\)$/\1/p' <<<"$record")

summary=$("$pdbutil" dump -summary "$pdb")
pdb_guid=$(sed -n 's/^ *GUID: \(.*\)$/\1/p' <<<"$summary")
pdb_age=$(sed -n 's/^ *Age: \(.*\)$/\1/p' <<<"$summary")
[ "$dll_guid" = "$pdb_guid" ] || fail "GUID: DLL $dll_guid, PDB $pdb_guid"
[ "$dll_age" = "$pdb_age" ] || fail "age: DLL $dll_age, PDB $pdb_age"
[ "$dll_pdb_name" = "$(basename "$pdb")" ] || fail "the DLL names $dll_pdb_name, not $(basename "$pdb")"

publics=$("$pdbutil" dump -publics "$pdb" | sed -n 's/.*S_PUB32 .*`\(.*\)`$/\1/p')
machine=$(sed -n 's/^Arch: //p' <<<"$record")
found=0
while read -r decorated; do
  if [ "$machine" = i386 ]; then function="_$decorated"; else function=${decorated%@*}; fi
  if grep -qxF "$function" <<<"$publics"; then found=$((found + 1)); else fail "no public $function"; fi
done < <(awk '/^EXPORTS/{on=1; next} on && $1 !~ /^;/ && NF {print $1}' "$def")

[ $status -eq 0 ] && echo "$(basename "$pdb"): GUID $pdb_guid age $pdb_age, as the DLL's CodeView" \
  "record names it; publics hold the $found exports' functions"
exit $status
