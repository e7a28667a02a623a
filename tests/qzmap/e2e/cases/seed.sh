# With --clock-seed the tool records the second the library's clock gave
# the generation; that seed makes the same map again, file for file.
for attempt in 1 2 3; do
  rm -rf g && ok generate g --size 256 --sea-level 90 --clock-seed
  grep -q '"seed"' g/map.json && break
  has "so its seed is not known"  # the second changed during the call
done
seed=$(sed -n 's/.*"seed": *\([0-9]*\).*/\1/p' g/map.json)
[ -n "$seed" ] || fail "no seed in g/map.json: $(cat g/map.json)"
has "seed $seed"
ok generate again --size 256 --sea-level 90 --seed "$seed"
has "seed $seed"
same_map g again || fail "generate --seed $seed did not make g again"
ok generate other --size 256 --sea-level 90 --seed $(( (seed + 1) % 4294967296 ))
differ g/heights.png other/heights.png
ok generate top --size 256 --seed 4294967295
grep -q '"seed": 4294967295' top/map.json || fail "top/map.json: $(cat top/map.json)"
# Edits keep the seed of the generation the map began as; an imported
# map has none, and a map.json without one (an older map) still reads.
ok invert g --out inverted
grep -q "\"seed\": $seed" inverted/map.json || fail "inverted/map.json: $(cat inverted/map.json)"
ok import g/levels.png imported
! grep -q '"seed"' imported/map.json || fail "an imported map has a seed: $(cat imported/map.json)"
# info names the seed, or that there is none.
ok info inverted
has "seed          $seed"
ok info --json inverted
[ "$(jq .seed <<<"$out")" = "$seed" ] || fail "info --json seed: $out"
ok info --json imported
[ "$(jq .seed <<<"$out")" = null ] || fail "info --json of an imported map: $out"
ok info imported
has "seed          none recorded"
cp -r g older
printf '{"rows": 256, "cols": 256, "heightRange": 256, "seaLevel": 90}\n' >older/map.json
ok info older
ok sea older --level 100
! grep -q '"seed"' older/map.json || fail "older/map.json gained a seed: $(cat older/map.json)"
cp -r g bad
for value in -1 4294967296 '"12"' 1.5 null; do
  printf '{"rows": 256, "cols": 256, "heightRange": 256, "seaLevel": 90, "seed": %s}\n' \
    "$value" >bad/map.json
  expect_error 1 'map.json: "seed"' info bad
done
for value in -1 4294967296 12x "" 0x10 " 7"; do
  expect_error 2 "--seed" generate n --size 256 --seed "$value"
done
[ ! -e n ] || fail "a refused generate left n behind"
no_leftovers
