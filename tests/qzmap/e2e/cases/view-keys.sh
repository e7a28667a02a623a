# qzmap view's camera keys: t is preview --top, + then - the first picture
# again; the title names the sample under the cursor.
# shellcheck source=../view_lib.sh
. "$e2e/view_lib.sh"
ok generate m -s 256 --seed 7
ok preview m top.png -W $W -H $H --top
open_view m || exit 1
shot first.xwd
key t
until_picture top.xwd differs first.xwd
settled top.xwd
expect_preview top.xwd top.png
key t
until_picture back.xwd same first.xwd
key plus
until_picture taller.xwd differs first.xwd
key minus
until_picture lower.xwd same first.xwd
xdotool mousemove --window "$window" $((W / 2)) $((H / 2))
until_title 'row ([0-9]+), column ([0-9]+): height (-?[0-9]+), level ([0-9]+)$'
close_view
