# sea --land at shares that some level meets exactly, and at shares one
# cell short of them, on an imported picture of known levels: 5 cells at
# level 100, 5 at 200.
printf 'P5\n10 1\n255\n' >halves.pgm
printf '\144\144\144\144\144\310\310\310\310\310' >>halves.pgm
ok import halves.pgm m --sea-level 0
while read -r percent sea land; do
  ok sea m --land "$percent"
  # A share the map already meets writes nothing.
  [[ $out == *"sea level $sea)" || $out == *"sea level already $sea)" ]] || fail "--land $percent: $out"
  ok info --json m
  [ "$(jq .seaLevel <<<"$out")" = "$sea" ] || fail "--land $percent: sea level $(jq .seaLevel <<<"$out"), wanted $sea"
  # The land mask follows: the cells above the sea level, counted.
  got=$(probe pixels m/land.png | tr ' ' '\n' | grep -c '^255$')
  [ "$got" -eq "$land" ] || fail "--land $percent: $got land cells, wanted $land"
done <<'TABLE'
100 0 10
50 100 5
0 200 0
40 200 0
90 100 5
TABLE
no_leftovers
