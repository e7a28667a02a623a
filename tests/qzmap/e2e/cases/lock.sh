small_map m
add_others m
before=$(others m)
ok sea m --level 20 --out expected
# A writer paused while it holds the map (the test hook's wait at step 2,
# after it has made .qzmap-new, until its input ends): every other
# command refuses at once.
mkfifo go
QZMAP_TEST_STOP_AT_STEP=2:wait "${tool_env[@]}" $runner "$qzmap_hooked" sea m --level 20 <go >a.txt 2>&1 &
writer=$!
exec 3>go
for ((i = 0; i < 200; i++)); do [ -e m/.qzmap-new ] && break; sleep 0.05; done
[ -e m/.qzmap-new ] || fail "the paused writer never began"
limit="timeout 60"  # one that waited for the lock would wait for ever
for cmd in "sea m --level 30" "invert m" "flip m --out other" "info m" "generate m --size 256" \
           "preview m p.png --width 16 --height 16"; do
  expect_error 1 "m: is in use by another qzmap" $cmd
done
limit=""
same_map m expected && fail "the paused writer finished before it was let go"
exec 3>&-
wait $writer || fail "the paused writer failed: $(cat a.txt)"
same_map m expected || fail "the writer's map is not the expected one"
# Three writers at once: each writes whole or refuses; the last one to
# write is the map.
pids=()
for level in 40 50 60; do
  "${tool_env[@]}" $runner "$qzmap" sea m --level $level >w$level.txt 2>&1 &
  pids+=($!)
done
wrote=0
for i in 0 1 2; do wait ${pids[$i]}; done
for level in 40 50 60; do
  if grep -q "^wrote m" w$level.txt; then wrote=$((wrote + 1))
  else grep -q "m: is in use by another qzmap" w$level.txt || fail "writer $level: $(cat w$level.txt)"; fi
done
[ $wrote -ge 1 ] || fail "no writer wrote"
ok info m
level=$(sed -n 's/.*"seaLevel": \([0-9]*\).*/\1/p' m/map.json)
grep -q "^wrote m" w$level.txt || fail "the map has sea level $level of a writer that did not write"
[ "$(others m)" = "$before" ] || fail "other files changed"
no_leftovers
