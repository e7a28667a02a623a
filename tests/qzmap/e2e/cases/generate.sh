ok generate m --size 256 --sea-level 120
has "wrote m"
[ "$(probe size m/heights.png)" = "257 257 1 16" ] || fail "heights.png: $(probe size m/heights.png)"
[ "$(probe size m/levels.png)" = "256 256 1 8" ] || fail "levels.png: $(probe size m/levels.png)"
[ "$(probe size m/land.png)" = "256 256 1 8" ] || fail "land.png: $(probe size m/land.png)"
grep -q '"seaLevel": 120' m/map.json || fail "map.json: $(cat m/map.json)"
grep -q '"heightRange": 256' m/map.json || fail "map.json: $(cat m/map.json)"
ok info m; has "256 x 256 cells"; has "sea level     120"
# An existing map is replaced only with --force, and then whole.
cp -a m before
expect_error 1 "m: is a map already; not replaced (give --force to replace it)" generate m --size 512
same_map m before || fail "generate without --force changed m"
ok generate m --size 512 --force
[ "$(probe size m/heights.png)" = "513 513 1 16" ] || fail "not replaced"
no_leftovers
