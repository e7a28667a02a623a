ok generate g --size 256 --sea-level 0
ok info g; has "sea level     0"
ok sea g --level 255 --out s
ok info s; has "sea level     255"; has "land          0.0%"
same g/levels.png s/levels.png
same g/heights.png s/heights.png
ok sea s --level 0
same g/land.png s/land.png
grep -q '"seaLevel": 0' s/map.json || fail "map.json: $(cat s/map.json)"
# By land share: the lowest sea level that leaves at most that much land.
ok sea g --land 40 --out l
ok info l
[[ $out =~ land\ +([0-9.]+)% ]] || fail "no land line: $out"
awk -v p="${BASH_REMATCH[1]}" 'BEGIN { exit !(p <= 40 && p > 30) }' || fail "land share $out"
ok sea g --land 100 --out all; ok info all; has "sea level     0"
no_leftovers
