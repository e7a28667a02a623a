ok generate g --size 256 --sea-level 128
ok info g
for line in "map           g" "size          256 x 256 cells, 257 x 257 height samples" \
            "height range  256 (1 height unit per level)" "sea level     128" \
            "land " "heights " "levels        histogram"; do has "$line"; done
total=$(printf '%s\n' "$out" | awk '/^ +[0-9]+- *[0-9]+ +[0-9]+/ { n += $2 } END { print n }')
[ "$total" = 65536 ] || fail "histogram counts $total cells"
