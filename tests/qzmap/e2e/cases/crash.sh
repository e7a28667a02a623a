tool_env=()  # nothing here draws, so the sanitizer build needs no Mesa preloaded
small_map old
ok invert old --out new
add_others old
before=$(others old)
# check_killed WHAT: m, after a run stopped at WHAT, reads as the old or
# the new map; kept_old and kept_new count which.
kept_old=0 kept_new=0
check_killed() {
  local leftover=0
  [ -e m/.qzmap-new ] || [ -e m/.qzmap-commit ] && leftover=1
  ok info m
  [ $leftover -eq 0 ] || has "recovered m: "
  if same_map m old; then kept_old=$((kept_old + 1))
  elif same_map m new; then kept_new=$((kept_new + 1))
  else fail "$1: m is neither the old nor the new map"; fi
  [ "$(others m)" = "$before" ] || fail "$1: other files changed"
  no_leftovers
}
# Stopping points on both sides of the commit, or the loop missed it.
both_sides() {
  [ $kept_old -gt 0 ] && [ $kept_new -gt 0 ] || fail "$1: $kept_old stops kept the old map, $kept_new the new"
  kept_old=0 kept_new=0
}
# The tool's test hook: a hard exit just before write step n, every n.
for ((n = 1; n < 100; n++)); do
  rm -rf m && cp -a old m
  QZMAP_TEST_STOP_AT_STEP=$n qz_hooked invert m
  [ $rc -eq 0 ] && break
  [ $rc -eq 99 ] && [ -z "$out" ] || fail "step $n: exited $rc: $err"
  check_killed "step $n"
done
same_map m new || fail "the invert that was not stopped did not give the new map"
both_sides "the hook"
# A real SIGKILL at each call that changes the disk (native only).
if [ -n "$runner" ]; then
  echo "note [crash]: strace cannot follow into Wine; the hook above stands in"
elif ! strace -o /dev/null true 2>/dev/null; then
  fail "strace is missing or cannot trace here (scripts/setup.sh installs it)"
else
  for call in mkdir write fsync rename rmdir; do
    for ((k = 1; k < 50; k++)); do
      rm -rf m && cp -a old m
      ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -o /dev/null \
        -e inject=$call:signal=SIGKILL:when=$k "$qzmap" invert m >stdout.txt 2>&1
      grep -q "^wrote m" stdout.txt && break
      check_killed "SIGKILL at $call $k"
    done
    [ $k -gt 1 ] || fail "invert made no $call call"
  done
  both_sides "SIGKILL"
fi
