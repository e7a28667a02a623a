ok generate g --size 256 --sea-level 128
ok info g
for line in "map           g" "size          256 x 256 cells, 257 x 257 height samples" \
            "height range  256 (1 height unit per level)" "sea level     128" \
            "land " "heights " "levels        histogram"; do has "$line"; done
total=$(printf '%s\n' "$out" | awk '/^ +[0-9]+- *[0-9]+ +[0-9]+/ { n += $2 } END { print n }')
[ "$total" = 65536 ] || fail "histogram counts $total cells"
# A share shown as 100.0% is all the cells, and 0.0% none of them: one sea
# cell of 65536 is 99.9% land.
ok generate shares --size 256 --seed 1
ok sea shares --land 99.9999; has "sea level 47"
ok info shares; has "land          99.9% (65535 of 65536 cells)"
ok sea shares --level 0; ok info shares; has "land          100.0% (65536 of 65536 cells)"
