# Bad steps are found before anything runs: status 2, nothing written.
small_map m
add_others m
before=$(others m)
cp -a m old
while IFS='|' read -r text args; do
  expect_error 2 "$text" run $args
  same_map m old && [ "$(others m)" = "$before" ] || fail "run $args changed m"
  [ ! -e p.png ] && [ ! -e elsewhere ] || fail "run $args wrote: $(ls)"
done <<'TABLE'
run: needs at least one step (invert, sea, flip, preview)|m
frob: is not a step (invert, sea, flip, preview)|m frob invert
--land: is not an option of run|m --land 5 sea
step 2 (sea): sea: needs --level or --land|m invert sea flip preview p.png
step 4 (sea): --level 300: is out of range 0..255|m invert flip preview p.png sea --level 300
step 2 (sea): --land 101: is out of range 0..100 percent|m preview p.png sea --land 101
step 1 (sea): --level excludes --land|m sea --land 5 --level 3
step 1 (sea): --level x: is not a decimal whole number|m sea --level x
step 2 (sea): --land 0x10: is not a decimal number|m flip sea --land 0x10
step 1 (preview): --width 010x: is not a decimal whole number|m preview p.png -W 010x
step 3 (preview): --width 5: is out of range|m invert flip preview p.png --width 5
step 2 (preview): --exaggeration 0: is out of range 0..3.4e+38 (above 0)|m invert preview p.png -e 0
step 2 (preview): --elevation 91: is out of range 0..90 degrees|m flip preview p.png --elevation 91
step 1 (preview): --fov excludes --top|m preview p.png --top --fov 30
step 1 (preview): PNG is required|m preview
step 2 (flip): does not take x y (qzmap help run|m invert flip x y
step 1 (invert): -o belongs to run and comes before the first step: qzmap run MAP -o OUT STEP...|m invert -o elsewhere
step 2 (sea): --out belongs to run and comes before the first step|m invert sea --level 3 --out elsewhere
step 1 (flip): --level: is not an option of flip|m flip --level 3
step 1 (sea): --lvl: is not an option of sea; did you mean --level?|m sea --lvl 3
step 2 (flip): --land: is not an option of flip|m invert flip --land 5 sea
invrt: is not a step (invert, sea, flip, preview); did you mean invert?|m invrt
--frce: is not an option of run; did you mean --force?|m -o x --frce invert
TABLE
# Failures once running leave it as it was too: a map that cannot be read,
# an --out that is no map folder.
cp -a m bad && cp m/levels.png bad/land.png && cp -a bad bad.before
expect_error 1 "land.png: disagrees with levels.png" run bad flip preview p.png -W 16 -H 16
diff -r bad bad.before >/dev/null || fail "a failed run changed bad"
mkdir -p keep && echo precious >keep/note.txt
expect_error 1 "keep: exists and is not a map folder" run m -o keep flip preview p.png -W 16 -H 16
[ "$(ls -A keep)" = note.txt ] && [ ! -e p.png ] || fail "a run refused its --out but wrote"
same_map m old || fail "a run refused its --out but changed m"
# A step that fails while it runs is named, and nothing is written.
probe ramp row.png 40 1 || fail "no row.png"
ok import row.png one-row && cp -a one-row one-row.before
expect_error 1 "step 2 (preview): preview: the relief covers no pixel" \
  run one-row flip preview p.png -W 64 -H 48 --azimuth 90
same_map one-row one-row.before && [ ! -e p.png ] || fail "a failed step wrote"
# A picture that cannot be written is refused before the map is read when
# that shows in its path (a folder of its name): nothing changes.
mkdir folder.png
cp -a m before-run
expect_error 1 "step 2 (preview): folder.png: is a folder, not replaced" \
  run m invert preview folder.png -W 16 -H 16 preview p.png -W 16 -H 16
same_map m before-run && [ ! -e p.png ] || fail "a picture over a folder: the map or p.png changed"
# One that fails only as it is written (a device that is always full): the
# map is the new one, the error names the picture, and later pictures are
# not written.
ok invert old --out inverted
qz run m invert preview /dev/full -W 16 -H 16 preview p.png -W 16 -H 16
[ "$rc" -eq 1 ] && [[ $err == *"step 2 (preview): /dev/full: cannot be written: "* ]] ||
  fail "a picture to /dev/full: exited $rc: $err"
[[ $out == "wrote m (invert, 30 x 40, sea level 100)" ]] || fail "a picture to /dev/full said: $out"
same_map m inverted && [ ! -e p.png ] || fail "a picture to /dev/full: the map or p.png is wrong"
no_leftovers
