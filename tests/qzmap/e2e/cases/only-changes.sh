# An edit writes only the files whose bytes change and reads only the
# pictures it needs.
stamp() { (cd "$1" && stat -c '%n %i %Y.%y' map.json heights.png levels.png land.png); }
stamp_of() { stamp "$1" | grep "^$2 "; }
ok generate m --size 256 --seed 5
touch -d '2000-01-01' m/*  # so a rewrite shows in the times as well as the inodes
before=$(stamp m)
ok sea m --level 90
for f in heights.png levels.png; do
  [ "$(stamp_of m $f)" = "$(echo "$before" | grep "^$f ")" ] || fail "sea rewrote $f"
done
for f in map.json land.png; do
  [ "$(stamp_of m $f)" != "$(echo "$before" | grep "^$f ")" ] || fail "sea did not write $f"
done
# The same sea level again changes no byte: nothing is written.
after_sea=$(stamp m)
ok sea m --level 90
[ "$(stamp m)" = "$after_sea" ] || fail "a sea edit that changes nothing wrote: $(stamp m)"
ok generate same --size 256 --seed 5 && ok sea same --level 90
same_map m same || fail "the map after sea is not the one sea makes whole"
# invert changes every picture.
ok invert m
for f in heights.png levels.png land.png; do
  [ "$(stamp_of m $f)" != "$(echo "$after_sea" | grep "^$f ")" ] || fail "invert did not write $f"
done
# --out: the files an edit does not change are copied byte for byte.
ok sea m --out o --level 40
cmp -s m/heights.png o/heights.png && cmp -s m/levels.png o/levels.png || fail "--out re-encoded a file sea does not change"
ok sea m --level 40
same_map m o || fail "--out differs from the edit in place"

# What is not read cannot stop a command: pictures cut short after their
# header (their sizes still agree with map.json).
cut_short() { head -c 80 "$1" >cut.tmp && mv cut.tmp "$1"; }
ok generate r --size 256 --seed 6
cp -a r r.heights && cut_short r.heights/heights.png
ok sea r.heights --level 50
expect_error 1 "heights.png: cannot be decoded" invert r.heights
expect_error 1 "heights.png: cannot be decoded" info r.heights
cp -a r r.levels && cut_short r.levels/levels.png
ok preview r.levels p.png --width 16 --height 16
ok export r.levels h.r16
ok invert r.levels --out r.inverted  # invert makes the levels from the heights
expect_error 1 "levels.png: cannot be decoded" sea r.levels --level 50
expect_error 1 "levels.png: cannot be decoded" info r.levels
# A header that disagrees with map.json is refused even where the pixels
# are not needed.
cp -a r r.size && cp r.heights/levels.png r.size/heights.png
expect_error 1 "heights.png: is not a 16-bit grayscale image" sea r.size --level 50
no_leftovers
