# import reads the tool's own height exports back: the (n+1)^2 grid of an
# export makes an n x n map whose levels and land mask the library derives,
# so export then import gives the same map, file for file; the exports
# carry no seed, so map.json differs by that key alone.
same_but_seed() {  # same_but_seed A B
  local f
  for f in heights.png levels.png land.png; do cmp -s "$1/$f" "$2/$f" || fail "$2/$f differs from $1/$f"; done
  [ "$(jq -S 'del(.seed)' "$1/map.json")" = "$(jq -S . "$2/map.json")" ] ||
    fail "$2/map.json: $(cat "$2/map.json") is not $1/map.json: $(cat "$1/map.json")"
}
raw_offset() { [[ $out =~ sample\ =\ height\ \+\ ([0-9]+) ]] && echo "${BASH_REMATCH[1]}"; }
png_scale() {  # "--lowest L --highest H" of the PNG export just made
  [[ $out =~ 0\ =\ lowest\ height\ (-?[0-9]+),\ 65535\ =\ highest\ height\ (-?[0-9]+) ]] &&
    echo "--lowest ${BASH_REMATCH[1]} --highest ${BASH_REMATCH[2]}"
}
for size in 256 512 1024 2048 4096; do
  ok generate g$size --size $size --seed $((size + 7)) --sea-level 90
  ok export g$size g$size.r16
  offset=$(raw_offset) || fail "export g$size.r16: no offset in $out"
  ok import g$size.r16 r$size --offset "$offset" --sea-level 90
  has "imported from g$size.r16, $size x $size, height range $size"
  same_but_seed g$size r$size
  rm -rf r$size g$size.r16
  case $size in 256|4096)
    ok export g$size g$size.png
    scale=$(png_scale) || fail "export g$size.png: no scale in $out"
    ok import g$size.png p$size $scale --sea-level 90
    same_but_seed g$size p$size
    rm -rf p$size g$size.png ;;
  esac
  [ "$size" = 512 ] || rm -rf g$size
done
# The generated heights reach outside the height range, and their levels
# come back clamped to 0 .. 255 as generate made them.
ok info --json g512
[ "$(jq '.samplesBelowZero + .samplesAtOrAboveHeightRange' <<<"$out")" -gt 0 ] ||
  fail "g512 has no height outside its range, so the clamp is not tested: $out"
# A map that is not square and has no seed comes back whole through a PNG,
# and through a raw export with --offset 32768 and a fixed scale.
small_map m
ok export m m.png; scale=$(png_scale)
ok import m.png mp $scale --height-range 256 --sea-level 100
same_map m mp || fail "the 40 x 30 map did not come back through m.png"
ok sea m --level 7 --out s
ok flip s
ok export s s.r16 --offset 32768
expect_error 1 "s.r16: is 2542 bytes, not a square of 16-bit samples" import s.r16 x --offset 32768
ok import s/heights.png sh --lowest -32768 --highest 32767 --height-range 256 --sea-level 7
same_map s sh || fail "a map's own heights.png did not make the map again"
# --cells: one height per cell, the border the middle height, as the
# library's import gives a picture of cells.
ok export g512 cells.png --cells; scale=$(png_scale)
ok import cells.png c $scale --cells --sea-level 90
has "512 x 512"; has "one per cell"
probe pixels c/heights.png >c.txt; probe pixels g512/heights.png >g.txt
awk 'NR <= 512 * 513 && NR % 513 != 0' c.txt | cmp -s - <(awk 'NR <= 512 * 513 && NR % 513 != 0' g.txt) ||
  fail "--cells did not keep the cells' heights"
[ "$(awk 'NR > 512 * 513 || NR % 513 == 0' c.txt | sort -u)" = $((32768 + 256)) ] ||
  fail "--cells: the border is not the middle height 256"
same g512/levels.png c/levels.png
# A 16-bit picture of the map's own size (another tool's) is read from all
# 16 bits: samples 256 and 511 share their high byte, not their height.
# Its 0 .. 65535 stand for the heights 0 .. heightRange - 1 unless said.
probe gray16 h16.png 4 2 0 255 256 511 32768 65280 65534 65535 || fail "no h16.png"
ok import h16.png h --cells --height-range 32768
has "0 = 0 and 65535 = 32767"
probe pixels h/heights.png | head -4 | awk '{ print $1 - 32768 }' | tr '\n' ' ' >h.txt
# round(s x 32767 / 65535): 0, 127 (127.498), 128 (127.998), 255 (255.496)
[ "$(cat h.txt)" = "0 127 128 255 " ] || fail "h16.png's first row became heights $(cat h.txt)"
probe pixels h/levels.png | tr '\n' ' ' >l.txt
# heightScale 128: 16384 / 128 = 128, 32640 / 128 = 255, 32766 and 32767 give 255
[ "$(cat l.txt)" = "0 0 1 1 128 255 255 255 " ] || fail "h16.png's levels: $(cat l.txt)"
ok import h16.png h2 --cells --lowest -100 --highest 100 --height-range 256 --sea-level 0
probe pixels h2/heights.png | head -4 | awk '{ print $1 - 32768 }' | tr '\n' ' ' >h2.txt
[ "$(cat h2.txt)" = "-100 -99 -99 -98 " ] || fail "h16.png at -100 .. 100: $(cat h2.txt)"
# What does not fit is refused, naming the option or the file.
printf 'abc' >odd.r16
: >empty.raw
head -c 8 /dev/zero >one.r16  # 2 x 2 samples: a 1 x 1 map
head -c 2 /dev/zero >point.r16
printf '\0\0\377\377\0\0\0\0' >wide.r16  # samples 0, 65535, 0, 0
ok import one.r16 one; has "1 x 1"
while IFS='|' read -r status text args; do
  eval "set -- $args"
  expect_error "$status" "$text" "$@"
done <<'TABLE'
1|odd.r16: is 3 bytes, not a square of 16-bit samples|import odd.r16 x
1|empty.raw: is 0 bytes, not a square|import empty.raw x
1|point.r16: width in cells (its samples less the border) 0 has no cells|import point.r16 x
2|--offset 0: gives heights outside -32768 .. 32767 for samples 0 .. 65535 (use an offset from 32768 to 32768)|import wide.r16 x
2|--offset: applies to raw height files only|import cells.png x --offset 3
2|--lowest: applies to 16-bit grayscale pictures only|import one.r16 x --lowest 3
2|--highest: applies to 16-bit grayscale pictures only|import ramp.png x --highest 3
2|--cells: applies to height files only|import ramp.png x --cells
2|--lowest 5: is above --highest 4|import cells.png x --lowest 5 --highest 4
2|--lowest 40000: is out of range -32768..32767|import cells.png x --lowest 40000
TABLE
[ ! -e x ] || fail "a refused import wrote x"
no_leftovers
