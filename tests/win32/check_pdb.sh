#!/usr/bin/env bash
# The DLL's PDB as a Windows debugger finds and reads it: the CodeView
# record in the DLL's Debug Directory names the PDB by file name, GUID and
# age, the PDB has that GUID and age, and its publics hold the function of
# each export in the .def (stdcall-decorated on 32-bit, plain on x64). It
# is a full PDB: llvm-pdbutil reads its symbols, modules and lines; it has
# a procedure record for every function of the image: on x64 every .pdata
# entry lies within one, on x86 every public function does; the functions
# without one can only be libgcc's (built without CodeView), named here;
# the modules have line tables of files under src/; on x86 every procedure
# has frame data at its start, for a stack walk without frame pointers.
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

"$pdbutil" dump -symbols -modules -l "$pdb" >/dev/null || fail "llvm-pdbutil dump -symbols -modules -l fails"

objdump=$(command -v "$([ "$machine" = i386 ] && echo i686 || echo x86_64)-w64-mingw32-objdump")
coverage=$(python3 - "$pdb" "$machine" "$pdbutil" "$dll" "$objdump" <<'PY'
import re, subprocess, sys
pdb, machine, pdbutil, dll, objdump = sys.argv[1:]
run = lambda *a: subprocess.run(a, check=True, capture_output=True, text=True, errors="replace").stdout
rvas = [int(m.group(1), 16) for m in re.finditer(r"^\s*([0-9A-F]+) virtual address", run(pdbutil, "dump", "-section-headers", pdb), re.M)]
rva = lambda sec, off: rvas[int(sec) - 1] + int(off)
procs, name = [], None
for line in run(pdbutil, "dump", "-symbols", pdb).splitlines():
    m = re.search(r"S_[GL]PROC32 .*?`(.*)`$", line)
    if m: name = m.group(1); continue
    m = re.search(r"addr = (\d+):(\d+), code size = (\d+)", line)
    if name and m: procs.append((rva(m.group(1), m.group(2)), int(m.group(3)), name)); name = None
inside = lambda at: any(s <= at < s + n for s, n, _ in procs)
publics, name = {}, None
for line in run(pdbutil, "dump", "-publics", pdb).splitlines():
    m = re.search(r"S_PUB32 .*?`(.*)`$", line)
    if m: name = m.group(1); continue
    m = re.search(r"flags = function, addr = (\d+):(\d+)", line)
    if name and m: publics[rva(m.group(1), m.group(2))] = name
    if m or "flags" in line: name = None
# Which module each byte of code came from, and that module's archive.
modules, current = {}, None
for line in run(pdbutil, "dump", "-modules", pdb).splitlines():
    m = re.search(r"Mod (\d+) \| `(.*)`:", line)
    if m: current = int(m.group(1)); modules[current] = [m.group(2), ""]; continue
    m = re.search(r"Obj: `(.*)`:", line)
    if m and current is not None: modules[current][1] = m.group(1)
contributions = [(rva(m.group(2), m.group(3)), int(m.group(4)), int(m.group(1))) for m in re.finditer(
    r"SC\[\.text\]\s+\| mod = (\d+), (\d+):(\d+), size = (\d+)", run(pdbutil, "dump", "-section-contribs", pdb))]
def origin(at):
    for s, n, mod in contributions:
        if s <= at < s + n: return modules.get(mod, ["?", "?"])
    return ["?", "?"]
bare = {}
if machine == "x86_64":
    text = run(objdump, "-p", dll)
    base = int(re.search(r"^ImageBase\s+([0-9a-f]+)", text, re.M).group(1), 16)
    table = text[text.index("Function Table"):]
    for m in re.finditer(r"^\s*[0-9a-f]+:\s+([0-9a-f]+) ([0-9a-f]+)", table, re.M):
        start = int(m.group(1), 16) - base
        if not inside(start): bare[start] = publics.get(start, f"code at {start:#x}")
else:
    for at, n in publics.items():
        if not inside(at): bare[at] = n
    fpo = {int(m.group(1), 16) for m in re.finditer(r"^([0-9A-F]{8}) \|", run(pdbutil, "dump", "-fpo", pdb), re.M)}
    for s, n, p in procs:
        if s not in fpo: print(f"FAIL procedure {p} has no frame data")
for at, n in sorted(bare.items()):
    member, archive = origin(at)
    if archive.endswith("/libgcc.a"): print(f"without CodeView: {n} (libgcc.a({member}))")
    else: print(f"FAIL no procedure record: {n} ({archive}({member}))")
lines = run(pdbutil, "dump", "-l", pdb)
files = set(re.findall(r"^\s*(\S.*?\.(?:cpp|hpp|c|h)) \(MD5", lines, re.M))
src = [f for f in files if re.search(r"[\\/]src[\\/]", f)]
print(f"{len(procs)} procedure records, line tables of {len(src)} files under src/ of {len(files)}")
if not src: print("FAIL no line tables of src/")
PY
)
grep -v '^FAIL' <<<"$coverage" | sed 's/^/  /'
if grep -q '^FAIL' <<<"$coverage"; then fail "$(grep '^FAIL' <<<"$coverage")"; fi

[ $status -eq 0 ] && echo "$(basename "$pdb"): GUID $pdb_guid age $pdb_age, as the DLL's CodeView" \
  "record names it; publics hold the $found exports' functions"
exit $status
