ok generate real --size 256
add_others real
before=$(others real)
cp -a real orig
ln -s real link
ok invert link; has "wrote link"
[ -L link ] || fail "link was replaced"
differ orig/heights.png real/heights.png
[ "$(others real)" = "$before" ] || fail "real's other files changed"
ok sea link --level 7 --out link
grep -q '"seaLevel": 7' real/map.json || fail "sea through link did not reach real"
# --out and generate through links to a map and to an empty folder.
ln -s orig link2 && ok flip real --out link2 --force && [ -L link2 ] || fail "link2 was replaced"
probe flipped real/levels.png orig/levels.png 256 || fail "orig is not real flipped"
mkdir target && ln -s target link3
ok generate link3 --size 256
[ -L link3 ] && [ -f target/map.json ] || fail "generate through link3 did not write target"
# A link inside a folder to a map, as a relative path.
mkdir sub && ln -s ../real sub/map && ok info sub/map && ok invert sub/map
no_leftovers
