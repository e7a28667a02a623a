# qzmap view resized far beyond what GL draws (Mesa's software renderer
# crashed inside the process at about 23170 x 23170, its buffers near 2^31
# bytes, and the unsaved edits were lost): the window is held to what GL
# draws, the title and stderr say so, and the edits stay, saved by s.
# shellcheck source=../view_lib.sh
. "$e2e/view_lib.sh"
ok generate m -s 256 --seed 7
ok invert m --out inverted
open_view m || exit 1
key i
until_title '\(unsaved\) - .* - inverted - '
xdotool windowsize "$window" 23170 23170
# Under Wine the window is already held to 16384 x 16384 by Wine itself.
held='window held to ([0-9]+) x ([0-9]+): GL draws at most ([0-9]+) x ([0-9]+) and ([0-9]+) pixels in all - [0-9.]+ ms'
until_title "^qzmap view m \\(unsaved\\) - .* - inverted - $held"
if [[ $(title) =~ $held ]]; then
  read -r w h max_w max_h max_pixels <<<"${BASH_REMATCH[*]:1}"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH x $HEIGHT" = "$w x $h" ] || fail "the window is $WIDTH x $HEIGHT, the title says $w x $h"
  [ "$w" -le "$max_w" ] && [ "$h" -le "$max_h" ] && [ $((w * h)) -le "$max_pixels" ] ||
    fail "held to $w x $h, beyond $max_w x $max_h and $max_pixels pixels"
  [ $((w * h * 4)) -lt $((1 << 31)) ] || fail "held to $w x $h: buffers of 2^31 bytes or more"
  echo "held to $w x $h (GL draws at most $max_w x $max_h, $max_pixels pixels)"
fi
grep -q "^qzmap: m: the window's [0-9]* x [0-9]* pixels are more than GL draws here (at most .*): held to $w x $h" view.err ||
  fail "stderr: $(cat view.err)"
key s
until_title '^qzmap view m - .* - saved - '
close_view
same_map m inverted || fail "the edit made before the resize was not saved"
