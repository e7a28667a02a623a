# The order of the write protocol's flushes and renames, as the manual's
# "How a map is written" states it, read from the system calls of an edit
# and of a reader's recovery (strace; native only).
[ -n "$runner" ] && skip "strace cannot follow into Wine"
strace -o /dev/null true 2>/dev/null || fail "strace is missing or cannot trace here (scripts/setup.sh installs it)"
checker=$e2e/durability_order.py
calls=openat,write,fsync,fdatasync,rename,renameat,renameat2,rmdir,unlink,unlinkat
traced() {  # traced TRACE ARGS...: qzmap under strace
  local trace=$1
  shift
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -y -qq -e trace=$calls \
    -o "$trace" "${tool_env[@]}" "$qzmap" "$@" >stdout.txt 2>stderr.txt ||
    fail "qzmap $* under strace: $(cat stderr.txt)"
}
small_map m
traced sea.trace sea "$PWD/m" --level 90
"$checker" write sea.trace "$PWD/m" map.json land.png || fail "sea's write is out of order"
traced invert.trace run "$PWD/m" invert flip
"$checker" write invert.trace "$PWD/m" heights.png levels.png land.png ||
  fail "run's write is out of order"
# An output, new and then replaced, is flushed under a temporary name,
# renamed, and its folder flushed after the rename.
mkdir pictures
for kind in new replaced; do
  traced "preview-$kind.trace" preview "$PWD/m" "$PWD/pictures/p.png" --width 16 --height 16
  "$checker" output "preview-$kind.trace" "$PWD/pictures" p.png || fail "the $kind picture's write is out of order"
  traced "export-$kind.trace" export "$PWD/m" "$PWD/pictures/h.r16"
  "$checker" output "export-$kind.trace" "$PWD/pictures" h.r16 || fail "the $kind export's write is out of order"
done
# A reader that finds a committed write carries it through step 3.
ok invert m --out new
mkdir m/.qzmap-commit && cp new/* m/.qzmap-commit/
traced info.trace info "$PWD/m"
grep -q "recovered" stdout.txt || fail "info did not recover: $(cat stdout.txt)"
"$checker" recover info.trace "$PWD/m" || fail "the recovery is out of order"
same_map m new || fail "the recovered map is not the new one"
no_leftovers
