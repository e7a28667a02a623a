ok generate g --size 256
printf 'not a picture\n' >text.png
: >empty.png
mkdir folder.png
expect_error 1 "missing.png: no such file" import missing.png m
expect_error 1 "text.png: is not an image" import text.png m
expect_error 1 "empty.png: is not an image" import empty.png m
expect_error 1 "folder.png: is a folder" import folder.png m
# A command line that asks for something impossible is malformed: status 2.
expect_error 2 "--size 300: is not a power of two" generate m --size 300
expect_error 2 "--size 8192: is out of range 256..4096" generate m --size 8192
expect_error 2 "--size 128: is out of range 256..4096" generate m --size 128
expect_error 2 "--sea-level 256: is out of range 0..255" generate m --sea-level 256
expect_error 2 "--sea-level -1: is out of range" import g/levels.png m --sea-level -1
expect_error 2 "--level 300: is out of range" sea g --level 300
expect_error 2 "needs --level or --land" sea g
expect_error 2 "--land 101: is out of range 0..100 percent" sea g --land 101
expect_error 2 "excludes" sea g --land 50 --level 3
expect_error 2 "--height-range 100: is out of range" import g/levels.png m --height-range 100
expect_error 2 "--width 5: is out of range" preview g p.png --width 5
expect_error 2 "--exaggeration -1: is out of range 0..3.4e+38 (above 0)" preview g p.png --exaggeration -1
expect_error 2 "--size x: is not a decimal whole number" generate m --size x
expect_error 2 "generate: does not take extra" generate m extra
expect_error 2 "--frobnicate: is not an option of invert" invert g x --frobnicate
expect_error 1 "nowhere: no such map folder" info nowhere
expect_error 1 "text.png: is not a map folder" info text.png
[ ! -e m ] || fail "a failed command left m behind"

# Map folders whose files disagree.
cp -r g bad1 && cp g/levels.png bad1/land.png
expect_error 1 "land.png: disagrees with levels.png" info bad1
cp -r g bad2 && cp g/levels.png bad2/heights.png
expect_error 1 "heights.png: is not a 16-bit grayscale image" info bad2
cp -r g bad7 && cp g/heights.png bad7/levels.png
expect_error 1 "levels.png: is not an 8-bit grayscale image" info bad7
cp -r g bad3 && sed -i 's/"rows": 256/"rows": 128/' bad3/map.json
expect_error 1 "levels.png: is 256 x 256 pixels, map.json asks for 256 x 128" info bad3
cp -r g bad4 && echo '{"rows": 256,' >bad4/map.json
expect_error 1 "map.json: is not a JSON object" info bad4
cp -r g bad5 && rm bad5/land.png
expect_error 1 "land.png: no such file" invert bad5
cp -r g bad6 && sed -i 's/"seaLevel": [0-9]*/"seaLevel": 999/' bad6/map.json
expect_error 1 "\"seaLevel\" is 999, not in 0..255" flip bad6

# A failed edit leaves the map as it was; unrelated folders are not replaced.
cp -r bad1 bad1.before
expect_error 1 "disagrees" flip bad1
diff -r bad1 bad1.before >/dev/null || fail "a failed edit changed bad1"
mkdir -p keep && echo precious >keep/note.txt
expect_error 1 "keep: exists and is not a map folder" generate keep --size 256
[ "$(cat keep/note.txt)" = precious ] || fail "keep/ was touched"
expect_error 1 "keep: exists and is not a map folder" invert g --out keep
no_leftovers
