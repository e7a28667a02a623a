# Editing in qzmap view: each key through its command's rule, s saving
# through the store, a close without s leaving the map on disk as it was,
# u undoing, n a new map of the same size and p a picture under a new name.
# shellcheck source=../view_lib.sh
. "$e2e/view_lib.sh"
ok generate m -s 256 --seed 7
ok invert m --out inverted
add_others m
before=$(others m)
# info's facts of a map, but its name.
facts() { ok info --json "$1"; jq -S 'del(.map)' <<<"$out"; }
inverted_facts=$(facts inverted)

# i then s leaves the map on disk inverted.
open_view m || exit 1
key i
until_title '^qzmap view m \(unsaved\) - 256 x 256, seed 7, sea level 128 - inverted - '
key s
until_title '^qzmap view m - 256 x 256, seed 7, sea level 128 - saved - '
# Said as it happens, also into a file (view.out), not only at the end.
grep -q "^wrote m (saved from the view, 256 x 256, sea level 128)" view.out || fail "view.out while open: $(cat view.out)"
close_view
same_map m inverted || fail "i then s did not leave the map inverted"
[ "$(facts m)" = "$inverted_facts" ] || fail "info of the saved map: $(facts m)"
[ "$(others m)" = "$before" ] || fail "the files beside the map changed"
grep -q "unsaved" view.err && fail "a saved map was called unsaved: $(cat view.err)"

# A close without s: the map on disk unchanged, and stderr says so.
open_view m || exit 1
key f bracketright
until_title '^qzmap view m \(unsaved\) - .*, sea level 129 - sea level 129 - '
key Escape
view_ended
[ "$view_rc" -eq 0 ] || fail "the view exited $view_rc: $(cat view.err)"
grep -q "^qzmap: m: closed with unsaved edits; the map on disk is as it was" view.err ||
  fail "no word of the unsaved edits: $(cat view.err)"
same_map m inverted || fail "a close without s changed the map"
[ "$(facts m)" = "$inverted_facts" ] || fail "info after a close without s: $(facts m)"

# The sea keys by one and, with shift, by ten; u undoes one edit at a time,
# back to the map on disk (no longer unsaved).
open_view m || exit 1
key bracketright shift+bracketright bracketleft shift+bracketright
until_title 'sea level 148 - sea level 148 - '
key u
until_title '^qzmap view m \(unsaved\) - .*, sea level 138 - undone - '
key s
until_title ' - saved - '
[ "$(sea_level m)" = 138 ] || fail "saved sea level $(sea_level m), not 138"
ok sea inverted --level 138 --out expected
same_map m expected || fail "the sea keys did not do what sea --level 138 does"
key f
until_title '^qzmap view m \(unsaved\) - .* - flipped - '
key u
until_title '^qzmap view m - .* - undone - '
key u u u u
until_title '^qzmap view m \(unsaved\) - .* - nothing to undo - '
close_view

# n: a new map of the same size and sea level, its seed in the title; saved,
# it is generate's map of that seed.
open_view m || exit 1
key n
until_title '^qzmap view m \(unsaved\) - 256 x 256, seed [0-9]+, sea level 138 - new map, seed [0-9]+ - '
[[ $(title) =~ new\ map,\ seed\ ([0-9]+) ]] && seed=${BASH_REMATCH[1]}
[[ $(title) == *", seed $seed, sea level"* ]] || fail "the title's seed is not the new map's: $(title)"
key s
until_title ' - saved - '
close_view
ok generate g -s 256 --sea-level 138 --seed "$seed"
same_map m g || fail "n then s is not generate --seed $seed's map"

# p: the picture in the window, beside the map, under a name not yet taken.
echo "a person's file" >m-view-1.png
open_view m || exit 1
settled window.xwd
key p
for i in $(seq 100); do [ -f m-view-2.png ] && break; sleep 0.1; done
key p
for i in $(seq 100); do [ -f m-view-3.png ] && break; sleep 0.1; done
# Pressed quicker than a frame is drawn: still a picture for each press,
# and each said on stdout as it is written.
key --delay 0 p p p p p p
until_title ' - wrote m-view-9.png - '
for n in 4 5 6 7 8 9; do
  grep -q "^wrote m-view-$n.png (view of m, $W x $H)" view.out || fail "m-view-$n.png: not said while open: $(cat view.out)"
done
close_view
[ ! -e m-view-10.png ] || fail "more pictures than presses"
[ "$(cat m-view-1.png)" = "a person's file" ] || fail "p wrote over m-view-1.png"
for png in m-view-{2..9}.png; do
  [ "$(probe size $png)" = "$W $H 3 8" ] || fail "$png: $(probe size $png)"
  compare window.xwd $png && [ "$largest" -eq 0 ] || fail "$png is not the window's picture ($differing pixels differ)"
done
grep -q "^wrote m-view-2.png (view of m, $W x $H)" view.out || fail "view.out: $(cat view.out)"
no_leftovers
