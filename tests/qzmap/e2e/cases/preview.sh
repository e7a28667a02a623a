# A ramp of levels 0..255 at sea level 40 spans every band: deep and
# shallow sea, coast, greens and, 200 levels above the sea, white.
probe ramp ramp.png 128 128 || fail "no ramp.png"
ok import ramp.png r --sea-level 40
ok preview r ramp-relief.png --width 320 --height 240 --exaggeration 0.15
read -r _ sea _ coast _ green _ white _ other < <(probe colours ramp-relief.png)
awk -v s="$sea" -v c="$coast" -v g="$green" -v w="$white" 'BEGIN {
  exit !(s > 0.01 && c > 0.005 && g > 0.02 && w > 0.002) }' ||
  fail "ramp-relief.png lacks bands: sea $sea coast $coast green $green white $white other $other"
# A generated map with half of it land shows sea and land.
ok generate g --size 256
ok sea g --land 50
ok preview g relief.png --width 320 --height 240 --exaggeration 0.3
has "wrote relief.png"
[ "$(probe size relief.png)" = "320 240 3 8" ] || fail "relief.png: $(probe size relief.png)"
read -r _ sea _ coast _ green _ white _ other < <(probe colours relief.png)
awk -v s="$sea" -v l="$(awk -v c="$coast" -v g="$green" -v w="$white" 'BEGIN { print c + g + w }')" \
  'BEGIN { exit !(s > 0.05 && l > 0.05) }' ||
  fail "relief.png does not show sea and land: sea $sea coast $coast green $green white $white other $other"
# The same map and view give the same picture, also over an existing file.
ok preview g again.png --width 320 --height 240 --exaggeration 0.3
same relief.png again.png
ok preview g again.png --width 160 --height 120
[ "$(probe size again.png)" = "160 120 3 8" ] || fail "again.png not replaced"
ok preview g default.png
[ "$(probe size default.png)" = "1024 768 3 8" ] || fail "default.png: $(probe size default.png)"
no_leftovers
# Without a display: natively the EGL context needs none; the Win32 tool
# says what failed in Windows' words, or that a display is needed, never
# "Windows error 0".
had_display=${DISPLAY-} && unset DISPLAY
if [[ $runner == *wine* ]]; then
  expect_error 1 "OpenGL: " preview r nodisplay.png -W 16 -H 16
  [[ $err == *"the preview needs a display"* || $err =~ \(Windows\ error\ [1-9][0-9]*\) ]] ||
    fail "no reason given without a display: $err"
  [[ $err != *"Windows error 0"* ]] || fail "Windows error 0: $err"
  [ ! -e nodisplay.png ] || fail "a picture was written without a display"
else
  ok preview r nodisplay.png -W 16 -H 16
fi
# The view needs one everywhere, and says so as the preview does.
had_wayland=${WAYLAND_DISPLAY-} && unset WAYLAND_DISPLAY
expect_error 1 "qzmap: window: cannot be opened (" view r
[[ $err == *"); the view needs a display (a desktop session, or an X server under Wine)" ]] ||
  fail "view without a display: $err"
[ -n "$had_wayland" ] && export WAYLAND_DISPLAY=$had_wayland
[ -n "$had_display" ] && export DISPLAY=$had_display
no_leftovers
