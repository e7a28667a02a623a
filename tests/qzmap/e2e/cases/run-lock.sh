small_map m
ok run m --out expected invert sea --level 20
# A run paused inside its write holds the map: every other command, run
# included, refuses at once and writes nothing.
mkfifo go
QZMAP_TEST_STOP_AT_STEP=2:wait "${tool_env[@]}" $runner "$qzmap_hooked" run m invert sea --level 20 <go >a.txt 2>&1 &
writer=$!
exec 3>go
for ((i = 0; i < 200; i++)); do [ -e m/.qzmap-new ] && break; sleep 0.05; done
[ -e m/.qzmap-new ] || fail "the paused run never began"
limit="timeout 60"
for cmd in "run m flip" "run m preview p.png -W 16 -H 16" "run m --out other flip" "sea m --level 30" "info m"; do
  expect_error 1 "m: is in use by another qzmap" $cmd
done
limit=""
[ ! -e p.png ] && [ ! -e other/map.json ] || fail "a refused run wrote: $(ls)"
exec 3>&-
wait $writer || fail "the paused run failed: $(cat a.txt)"
same_map m expected || fail "the paused run's map is not the expected one"
# And a paused single edit keeps a run out (sea, which changes this map:
# its rows are all alike, so a flip would write nothing).
QZMAP_TEST_STOP_AT_STEP=2:wait "${tool_env[@]}" $runner "$qzmap_hooked" sea m --level 30 <go >b.txt 2>&1 &
writer=$!
exec 3>go
for ((i = 0; i < 200; i++)); do [ -e m/.qzmap-new ] && break; sleep 0.05; done
limit="timeout 60"
expect_error 1 "m: is in use by another qzmap" run m invert preview p.png -W 16 -H 16
limit=""
[ ! -e p.png ] || fail "a refused run wrote its picture"
exec 3>&-
wait $writer || fail "the paused sea failed: $(cat b.txt)"
ok sea expected --level 30
same_map m expected || fail "the paused sea's map is not the expected one"
no_leftovers
