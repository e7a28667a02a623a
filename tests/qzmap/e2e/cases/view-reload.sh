# qzmap view reads the map again when another qzmap writes it, never while
# the writer is between its steps, and keeps its own unsaved edits.
# shellcheck source=../view_lib.sh
. "$e2e/view_lib.sh"
ok generate m -s 256 --seed 7
open_view m || exit 1
settled first.xwd
# Within a second of a sea in a terminal: the better of two writes, so
# that one load spike of a shared machine does not decide it.
waits=()
for level in 95 90; do
  ok sea m --level $level
  start=$(date +%s%N)
  until_title "^qzmap view m - 256 x 256, seed 7, sea level $level - read again - "
  waits+=($(( ($(date +%s%N) - start) / 1000000 )))
done
echo "read again ${waits[0]} and ${waits[1]} ms after each sea"
[ "${waits[0]}" -le 1000 ] || [ "${waits[1]}" -le 1000 ] || fail "read again ${waits[*]} ms after the seas"
until_picture reloaded.xwd differs first.xwd
# A writer paused between putting map.json and land.png in place (step 12:
# sea writes only those two, and from 90 to 100 this map's land changes)
# holds the map: the view reads nothing until it is done.
mkfifo go
QZMAP_TEST_STOP_AT_STEP=12:wait "${tool_env[@]}" $runner "$qzmap_hooked" sea m --level 100 <go >writer.txt 2>&1 &
writer=$!
exec 3>go
for ((i = 0; i < 200; i++)); do [ -e m/.qzmap-commit ] && [ "$(sea_level m)" = 100 ] && break; sleep 0.05; done
[ "$(sea_level m)" = 100 ] || fail "the paused writer never put map.json in place"
sleep 1
[[ $(title) == *"sea level 90 - read again - "* ]] || fail "read a half-written map: $(title)"
exec 3>&-
wait $writer || fail "the paused writer failed: $(cat writer.txt)"
until_title ', sea level 100 - read again - '
# Unsaved edits are kept over another writer's map, and the title says so;
# undone, they let it in.
key i
until_title '^qzmap view m \(unsaved\) - .*, sea level 100 - inverted - '
ok sea m --level 70
until_title '^qzmap view m \(unsaved\) - .*, sea level 100 - changed on disk, not read: s saves over it - '
grep -q "m: changed on disk; the view keeps its unsaved edits" view.err || fail "view.err: $(cat view.err)"
key u
until_title '^qzmap view m - .*, sea level 70 - read again - '
# A save after the map folder is gone says why in the title, as other
# failures do, and the edits stay.
cp -a m at70
key i
until_title '^qzmap view m \(unsaved\) - .* - inverted - '
mv m away
until_title '^qzmap view m \(unsaved\) - .* - changed on disk, not read: s saves over it - '
key s
until_title '^qzmap view m \(unsaved\) - .* - m: no such map folder - '
grep -q "^qzmap: m: no such map folder" view.err || fail "view.err: $(cat view.err)"
mv away m
key s
until_title '^qzmap view m - .* - saved - '
close_view
ok invert at70 --out expected
same_map m expected || fail "the edit kept over the failed save was not saved"
