# The camera frames the relief's box: nothing touches the picture's edge
# (which would be clipped), and along one axis the relief comes close to
# both edges (the box's projection fills 96% of it; the relief, inside
# its box, less where its highest and lowest points lie inside, and the
# tip of a peak is thinner than a pixel). From above, the map fills a
# square picture. How near a peak's tip comes to the edge depends on the
# map, so the case uses one fixed map: on some maps a needle of a peak,
# thinner than a pixel, leaves 23% of a 400 x 100 picture above the
# visible relief at exaggeration 10.
ok generate g --size 256 --seed 26
while IFS='|' read -r view tight; do
  # shellcheck disable=SC2086
  ok preview g view.png $view
  read -r _ left _ right _ top _ bottom < <(probe frame view.png)
  awk -v l="$left" -v r="$right" -v t="$top" -v b="$bottom" -v tight="$tight" 'BEGIN {
    across = (l > r ? l : r); upDown = (t > b ? t : b)
    edge = (l < 0.005 || r < 0.005 || t < 0.005 || b < 0.005)
    if (tight == "both") exit !(!edge && across < 0.05 && upDown < 0.05)
    exit !(!edge && (across < 0.2 || upDown < 0.2)) }' ||
    fail "preview $view: margins left $left right $right top $top bottom $bottom"
done <<'TABLE'
--width 320 --height 240|one
--width 320 --height 240 --exaggeration 0.01|one
--width 120 --height 400 --exaggeration 10|one
--width 400 --height 100 --exaggeration 10|one
--width 1000 --height 100|one
--width 100 --height 1000|one
--width 320 --height 240 --azimuth 90|one
--width 320 --height 240 --azimuth -135 --elevation 15|one
--width 320 --height 240 --elevation 0|one
--width 320 --height 240 --elevation 90|one
--width 320 --height 240 --fov 1|one
--width 320 --height 240 --fov 120|one
--width 200 --height 200 --top|both
--width 200 --height 200 --top --exaggeration 1e9|both
--width 400 --height 100 --top --azimuth 30|one
TABLE
# Turned, the picture changes; from above, only depth sees the exaggeration.
ok preview g default.png --width 160 --height 120
ok preview g turned.png --width 160 --height 120 --azimuth 90
differ default.png turned.png
ok preview g top.png --width 160 --height 120 --top
ok preview g top-tall.png --width 160 --height 120 --top --exaggeration 20
same top.png top-tall.png
# A ramp rising from sea at column 0 to white at the last column: from
# above, column 0 lies on the left; turned half round, on the right.
probe ramp ramp.png 64 64 || fail "no ramp.png"
ok import ramp.png r --sea-level 40
for view in "--top" "--azimuth 180"; do
  # shellcheck disable=SC2086
  ok preview r ramp-view.png --width 200 --height 200 $view
  read -r _ leftSea _ _ _ _ _ leftWhite _ < <(probe colours ramp-view.png 0 0.3)
  read -r _ rightSea _ _ _ _ _ rightWhite _ < <(probe colours ramp-view.png 0.7 1)
  want=">"; [ "$view" = "--top" ] || want="<"
  awk -v ls="$leftSea" -v rs="$rightSea" -v lw="$leftWhite" -v rw="$rightWhite" -v want="$want" \
    'BEGIN { exit !(want == ">" ? ls > rs && rw > lw : rs > ls && lw > rw) }' ||
    fail "ramp $view: sea left $leftSea right $rightSea, white left $leftWhite right $rightWhite"
done
# The view's options and their ranges.
expect_error 2 "--azimuth 400: is out of range -360..360 degrees" preview g p.png --azimuth 400
expect_error 2 "--elevation -1: is out of range 0..90 degrees" preview g p.png --elevation -1
expect_error 2 "--elevation 90.5: is out of range 0..90 degrees" preview g p.png --elevation 90.5
expect_error 2 "--fov 0: is out of range 1..120 degrees" preview g p.png --fov 0
expect_error 2 "--fov 121: is out of range 1..120 degrees" preview g p.png --fov 121
expect_error 2 "--fov nan: is not a decimal number" preview g p.png --fov nan
expect_error 2 "excludes" preview g p.png --top --elevation 30
expect_error 2 "excludes" preview g p.png --fov 20 --top
expect_error 2 "--exaggeration inf: is not a decimal number" preview g p.png --exaggeration inf
expect_error 2 "--exaggeration 1e39: is out of range" preview g p.png --exaggeration 1e39
# A map one row high is a wall along its columns, without thickness:
# seen edge-on nothing shows, and no picture is written.
probe ramp row.png 40 1 || fail "no row.png"
ok import row.png one-row
ok preview one-row p.png --width 64 --height 48
rm p.png
expect_error 1 "covers no pixel" preview one-row p.png --width 64 --height 48 --azimuth 90
# The advice fits the view: an exaggeration already tiny is not the cause.
expect_error 1 "from this side the map is a line or a point: try another --azimuth or --elevation, or --top" \
  preview one-row p.png --width 64 --height 48 --azimuth 90 --exaggeration 0.000001
[[ $err != *"smaller --exaggeration"* ]] || fail "a tiny exaggeration was told to shrink: $err"
# A flat map at level 200, exaggerated to the top of the 32-bit range:
# in perspective out of single precision's reach, from above exact.
probe fill flat.png 64 64 200 || fail "no flat.png"
ok import flat.png flat
expect_error 2 "--exaggeration: puts the relief beyond single precision" \
  preview flat p.png --width 64 --height 48 --exaggeration 1e9
ok preview flat flat-top.png --width 64 --height 64 --exaggeration 1e9 --top
read -r _ left _ right _ top _ bottom < <(probe frame flat-top.png)
[ "$left $right $top $bottom" = "0.0156 0.0156 0.0156 0.0156" ] ||
  fail "flat-top.png: margins left $left right $right top $top bottom $bottom"
# A map of one cell is a single point, from any view.
probe fill cell.png 1 1 200 || fail "no cell.png"
ok import cell.png one-cell
for view in "" "--top"; do
  # shellcheck disable=SC2086
  expect_error 1 "covers no pixel" preview one-cell p.png --width 64 --height 48 $view
  [[ $err == *"is a line or a point"* ]] || fail "one cell, view '$view': $err"
done
[ ! -e p.png ] || fail "an empty picture was written"
no_leftovers
