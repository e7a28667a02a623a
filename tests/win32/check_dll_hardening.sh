#!/usr/bin/env bash
# The DLL's hardening as llvm-readobj shows it: DYNAMIC_BASE and NX_COMPAT
# (and HIGH_ENTROPY_VA on x64) with relocations; a load configuration
# directory whose security cookie is the stack guard the PDB names
# (__stack_chk_guard), with __stack_chk_fail in the image; on x86 the
# NO_SEH flag or a SafeSEH table; .rsrc not writable; DEBUG_STRIPPED clear
# since the Debug Directory holds a CodeView record; a TimeDateStamp that is
# not 0 (lld's hash of the image).
# usage: check_dll_hardening.sh DLL PDB
set -euo pipefail
dll=$1 pdb=$2
readobj=$(command -v llvm-readobj || command -v llvm-readobj-14)
pdbutil=$(command -v llvm-pdbutil || command -v llvm-pdbutil-14)
status=0
fail() { echo "$(basename "$dll"): $*"; status=1; }

headers=$("$readobj" --file-headers "$dll")
machine=$(sed -n 's/^Arch: //p' <<<"$headers")
has() { grep -q "$1" <<<"$headers"; }
for flag in DYNAMIC_BASE NX_COMPAT; do has "IMAGE_DLL_CHARACTERISTICS_$flag" || fail "no $flag"; done
[ "$machine" != x86_64 ] || has IMAGE_DLL_CHARACTERISTICS_HIGH_ENTROPY_VA || fail "no HIGH_ENTROPY_VA"
"$readobj" --sections "$dll" | grep -q 'Name: .reloc' || fail "no relocations"
stamp=$(sed -n 's/^ *TimeDateStamp: .*(\(0x[0-9A-F]*\))$/\1/p' <<<"$headers" | head -1)
[ "$((stamp))" -ne 0 ] || fail "TimeDateStamp 0"

"$readobj" --coff-debug-directory "$dll" | grep -q 'PDBSignature' || fail "no CodeView record"
! has IMAGE_FILE_DEBUG_STRIPPED || fail "IMAGE_FILE_DEBUG_STRIPPED set beside a CodeView record"

rsrc=$("$readobj" --sections "$dll" | sed -n '/Name: .rsrc/,/^  }/p')
[ -n "$rsrc" ] || fail "no .rsrc section"
! grep -q IMAGE_SCN_MEM_WRITE <<<"$rsrc" || fail ".rsrc is writable"

config=$("$readobj" --coff-load-config "$dll")
size=$(sed -n 's/^ *Size: \(0x[0-9A-F]*\)$/\1/p' <<<"$config" | head -1)
[ -n "$size" ] && [ "$((size))" -gt 0 ] || fail "no load configuration directory"
cookie=$(sed -n 's/^ *SecurityCookie: \(0x[0-9A-F]*\)$/\1/p' <<<"$config")
base=$(sed -n 's/^ *ImageBase: \(0x[0-9A-F]*\)$/\1/p' <<<"$headers")
# The guard's and __stack_chk_fail's RVAs from the PDB's publics.
publics=$("$pdbutil" dump -publics "$pdb")
public_rva() {
  local at
  at=$(grep -A1 -E "S_PUB32 .*\`_{0,2}$1\`" <<<"$publics" | sed -n 's/.*addr = \([0-9]*\):\([0-9]*\).*/\1 \2/p' | head -1)
  [ -n "$at" ] || return 1
  read -r section offset <<<"$at"
  local va
  va=$("$pdbutil" dump -section-headers "$pdb" | awk '/virtual address/ {print $1}' | sed -n "${section}p")
  echo $((0x$va + offset))
}
guard=$(public_rva __stack_chk_guard || public_rva _stack_chk_guard || true)
[ -n "$guard" ] || fail "the PDB has no public __stack_chk_guard"
public_rva __stack_chk_fail >/dev/null || public_rva _stack_chk_fail >/dev/null || fail "no __stack_chk_fail"
[ -z "$guard" ] || [ "$((cookie - base))" -eq "$guard" ] ||
  fail "the load configuration's cookie $cookie is not the stack guard (RVA $guard)"
if [ "$machine" = i386 ]; then
  handlers=$(sed -n 's/^ *SEHandlerTable: \(0x[0-9A-F]*\)$/\1/p' <<<"$config")
  has IMAGE_DLL_CHARACTERISTICS_NO_SEH || [ "$((handlers))" -ne 0 ] || fail "neither NO_SEH nor a SafeSEH table"
fi

if [ $status -eq 0 ]; then
  echo "$(basename "$dll") ($machine): TimeDateStamp $stamp; load configuration of $size bytes," \
       "security cookie $cookie = __stack_chk_guard; .rsrc read-only; DEBUG_STRIPPED clear"
  grep IMAGE_DLL_CHARACTERISTICS_ <<<"$headers" | sed 's/^ */  /'
fi
exit $status
