# The steps of low_map, one by one.
probe ramp ramp.png 40 30 || fail "no ramp.png"
ok import ramp.png m --height-range 512 --sea-level 100
ok info m; has "out of range  0 samples below 0, 0 at or above 512"
has "inverting     would wrap the levels of 0 cells"
ok invert m --out ok
[ -z "$err" ] || fail "an invert that wraps nothing warned: $err"
sed -i 's/"heightRange": 512/"heightRange": 256/' m/map.json
ok info m; has "out of range  0 samples below 0, 671 at or above 256"
has "inverting     would wrap the levels of 600 cells"
ok info m --json
for field in '"samplesBelowZero": 0' '"samplesAtOrAboveHeightRange": 671' \
             '"cellsWrappedByInversion": 600'; do has "$field"; done
# The 600 cells at or above the range invert below 0 and wrap.
ok invert m; has "wrote m"
[[ $err == "qzmap: warning: the levels of 600 of 1200 cells wrapped"* ]] || fail "invert's warning: '$err'"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "the warning is not one line: $err"
ok info m; has "out of range  671 samples below 0, 0 at or above 256"
has "heights       -255 .. 255"
# A generated map: the census agrees with its heights, the warning with info.
ok generate g --size 512
ok info g --json
below=$(jq .samplesBelowZero <<<"$out") above=$(jq .samplesAtOrAboveHeightRange <<<"$out")
wraps=$(jq .cellsWrappedByInversion <<<"$out")
[ "$below" = "$(probe pixels g/heights.png | awk '$1 < 32768' | wc -l)" ] || fail "below 0: $below"
[ "$above" = "$(probe pixels g/heights.png | awk '$1 >= 32768 + 512' | wc -l)" ] || fail "at or above: $above"
ok invert g
if [ "$wraps" -eq 0 ]; then [ -z "$err" ] || fail "warned of no wrap: $err"
else [[ $err == *"the levels of $wraps of 262144 cells wrapped"* ]] || fail "$wraps wraps, warned '$err'"; fi
no_leftovers
# A picture whose side is not a power of two: by default its height range
# is a multiple of 256 (300 -> 512), whose levels end at the range, so an
# inversion wraps nothing.
probe ramp ramp300.png 300 300 || fail "no ramp300.png"
ok import ramp300.png r300
has "height range 512"
[ -z "$err" ] || fail "import of ramp300.png warned: $err"
ok invert r300
[ -z "$err" ] || fail "inverting r300 warned: $err"
# A height range that is not a multiple of 256 is taken, with a warning
# before the map is written: the cells whose inversion would wrap, why,
# and the ranges that avoid it.
ok import ramp300.png w300 --height-range 300
[[ $err == "qzmap: warning: inverting w300 would wrap the levels of "* ]] || fail "import -r 300 warned: '$err'"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "the warning is not one line: $err"
[[ $err =~ wrap\ the\ levels\ of\ ([0-9]+)\ of\ 90000\ cells ]] || fail "no count in '$err'"
count=${BASH_REMATCH[1]}
ok info w300 --json
[ "$(jq .cellsWrappedByInversion <<<"$out")" = "$count" ] || fail "info and import count differently: $out"
# Column c holds level c * 255 / 299; levels 0 .. 43 invert to 299 .. 256.
[ "$count" = $(( $(probe pixels w300/levels.png | awk '$1 <= 43' | wc -l) )) ] || fail "$count cells wrap"
ok invert w300
for part in "the levels of $count of 90000 cells wrapped" "(299 - height) / heightScale 1" \
            "only inverted heights 0 .. 255 have levels of their own" "(false sea)" \
            "$count of them lie within the height range 0 .. 299" "300 is not a multiple of 256" \
            "import with --height-range 256 or 512"; do
  [[ $err == *"$part"* ]] || fail "invert's warning lacks '$part': $err"
done
[[ $err != *"false land"* ]] || fail "no cell of w300 wraps to land: $err"
# A generated map inverted twice: the grid comes back, but deep sea below
# height 0 comes back as high levels (false land). The warning says so and
# what gives the generator's levels back: its heights exported and imported.
ok generate gen --size 512 --seed 5 --sea-level 100  # heights -20 .. 449
ok invert gen --out once
ok invert once --out twice
for part in "(false land)" "lie outside the height range 0 .. 511" "inverting again restores them" \
            "export the heights and import them again"; do
  [[ $err == *"$part"* ]] || fail "the second invert's warning lacks '$part': $err"
done
same gen/heights.png twice/heights.png
differ gen/levels.png twice/levels.png
ok export twice twice.r16 --offset 32768
ok import twice.r16 back --offset 32768 --sea-level 100
same gen/levels.png back/levels.png
same gen/land.png back/land.png
no_leftovers
