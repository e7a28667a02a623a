# map.json keeps the keys the tool does not know through every edit, and
# refuses a key given twice (which value would count is a guess).
small_map m
jq '. + {"author": "Ann", "notes": {"tiles": [1, 2.5, null], "done": false}}' m/map.json >j && mv j m/map.json
kept() { [ "$(jq -cS '{author, notes}' "$1/map.json")" = '{"author":"Ann","notes":{"done":false,"tiles":[1,2.5,null]}}' ] ||
  fail "$1/map.json lost keys: $(cat "$1/map.json")"; }
ok invert m; kept m
ok sea m --level 3; kept m
grep -q '"seaLevel": 3' m/map.json || fail "sea did not move: $(cat m/map.json)"
ok flip m --out f; kept f
ok run m invert sea --land 50 flip; kept m
ok info m
cp -a m d && sed -i 's/"rows": 30,/"rows": 30, "rows": 30,/' d/map.json
expect_error 1 'map.json: has the key "rows" twice' info d
cp -a m d2 && sed -i 's/"done": false/"done": false, "done": true/' d2/map.json
expect_error 1 'map.json: has the key "done" twice' invert d2
no_leftovers
