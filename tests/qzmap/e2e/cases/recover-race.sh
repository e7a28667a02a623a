# Two readers that both find an interrupted write: the one that recovers
# holds the map alone while it does, so the other waits its turn or says
# the map is in use, and never trips over files the first has moved.
small_map old
ok invert old --out new
# interrupted NAME: the old map with the new one committed in
# .qzmap-commit but not yet moved into place, as a run killed there leaves it.
interrupted() {
  rm -rf "$1" && cp -a old "$1" && mkdir "$1/.qzmap-commit" && cp new/* "$1/.qzmap-commit/"
}
interrupted m
# Reader A pauses inside its recovery, at its second write step: map.json
# has been moved into place, the other three files wait in .qzmap-commit.
mkfifo go
QZMAP_TEST_STOP_AT_STEP=2:wait "${tool_env[@]}" $runner "$qzmap_hooked" info m <go >a.txt 2>&1 &
reader=$!
exec 3>go
for ((i = 0; i < 200; i++)); do [ -e m/.qzmap-commit/map.json ] || break; sleep 0.05; done
[ -e m/.qzmap-commit/map.json ] && fail "the paused reader never began its recovery"
limit="timeout 60"
for cmd in "info m" "export m m.r16" "preview m p.png --width 16 --height 16"; do
  qz $cmd
  [[ $err != *"No such file"* ]] || fail "qzmap $cmd failed on a moved file: $err"
  [ "$rc" -eq 0 ] || [[ $err == *"m: is in use by another qzmap"* ]] ||
    fail "qzmap $cmd exited $rc: $err"
done
limit=""
exec 3>&-
wait $reader || fail "the paused reader failed: $(tr -d '\r' <a.txt)"
grep -q "recovered m: finished an interrupted write" a.txt || fail "reader A: $(cat a.txt)"
same_map m new || fail "after the recovery m is not the new map"
# Readers started together on an interrupted write, several times over:
# each reads the new map or says the map is in use.
for round in 1 2 3 4 5; do
  interrupted m
  pids=()
  for k in 1 2 3; do
    "${tool_env[@]}" $runner "$qzmap" info m >r$k.txt 2>&1 &
    pids+=($!)
  done
  for k in 1 2 3; do
    if wait ${pids[$((k - 1))]}; then continue; fi
    grep -q "m: is in use by another qzmap" r$k.txt || fail "round $round, reader $k: $(cat r$k.txt)"
  done
  ok info m
  same_map m new || fail "round $round: m is not the new map"
done
no_leftovers
