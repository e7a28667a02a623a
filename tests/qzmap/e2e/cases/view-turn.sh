# Drags and the wheel change qzmap view's picture; Home gives back the first.
# shellcheck source=../view_lib.sh
. "$e2e/view_lib.sh"
ok generate m -s 256 --seed 7
open_view m || exit 1
shot first.xwd
drag 1 80 30
until_picture turned.xwd differs first.xwd
key Home
until_picture home.xwd same first.xwd
drag 3 60 -40
until_picture panned.xwd differs first.xwd
key Home
until_picture home.xwd same first.xwd
xdotool mousemove --window "$window" $((W / 2)) $((H / 2)) click 4 click 4 click 4
until_picture closer.xwd differs first.xwd
close_view
