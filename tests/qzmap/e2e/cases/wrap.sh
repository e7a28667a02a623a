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
