#!/usr/bin/env bash
# The 32-bit DLL's code uses SSE2 instructions (not only in the kernels
# chosen at run time: the build targets SSE2 throughout), so a host on an
# x86 without SSE2 faults in it. Each document a host author reads must
# say so: "32-bit DLL requires SSE2", across line breaks and comment marks.
# usage: check_sse2_documented.sh OBJDUMP DLL DOCUMENT...
set -euo pipefail
objdump=$1 dll=$2
shift 2
# SSE2's own instructions on XMM registers: integer SIMD and scalar or
# packed doubles (SSE1's movss/movaps alone would not need SSE2).
sse2='(movdq[au]|movq|movd|padd[bwdq]|psub[bwdq]|pxor|pand|pandn|por|pcmpeq[bwd]|pcmpgt[bwd]|punpck[a-z]+|pshuf[dhl]w?|psrl[wdq]|psll[wdq]|psra[wd]|packss[a-z]+|packus[a-z]+|pmaddwd|pmul[a-z]+|cvt[a-z0-9]*[sp]d[a-z0-9]*|(add|sub|mul|div|min|max|sqrt|ucomi|comi)[sp]d)'
count=$("$objdump" -d "$dll" | grep -cE "[[:space:]]${sse2}[[:space:]].*%xmm" || true)
if [ "$count" -eq 0 ]; then
  echo "$(basename "$dll") holds no SSE2 instruction: the documents' requirement is out of date"
  exit 1
fi
status=0
for doc in "$@"; do
  if ! tr '\r\n' '  ' <"$doc" | sed 's/[*#>]//g; s/  */ /g' | grep -q '32-bit DLL requires SSE2'; then
    echo "$doc does not say that the 32-bit DLL requires SSE2"
    status=1
  fi
done
[ $status -ne 0 ] || echo "$(basename "$dll"): $count SSE2 instructions; $# documents say it requires SSE2"
exit $status
