# A map whose relief covers no pixel of the window is refused as preview
# refuses it, before a window shows; a view turned so that it covers none
# says so in the title.
# shellcheck source=../view_lib.sh
. "$e2e/view_lib.sh"
# preview's refusal, said of the window.
as_view() { sed 's/^qzmap: preview: /qzmap: view: /; s/ of the picture / of the window /' <<<"$1"; }
probe fill cell.png 1 1 200 || fail "no cell.png"
ok import cell.png one-cell
probe ramp row.png 40 1 || fail "no row.png"
ok import row.png one-row
# A window that opened would stay: bounded, it fails the case instead.
limit="timeout 10"
for args in "one-cell" "one-cell --top" "one-row --azimuth 90"; do
  # shellcheck disable=SC2086
  qz preview $args p.png -W $W -H $H
  [ "$rc" -eq 1 ] || fail "preview $args exited $rc"
  expected=$(as_view "$err")
  # shellcheck disable=SC2086
  expect_error 1 "$expected" view $args -W $W -H $H
  [ "$err" = "$expected" ] || fail "view $args: '$err', not '$expected'"
done
limit=""
[ -z "$(xdotool search --name '^qzmap view' 2>/dev/null)" ] || fail "a window was left open"
# One row of cells is a wall without thickness: from straight above a line.
open_view one-row || exit 1
[[ $(title) != *"covers no pixel"* ]] || fail "the first frame: $(title)"
key t
until_title '^qzmap view one-row - .* - the relief covers no pixel from straight above \(.*t turns back\) - [0-9.]+ ms'
key t
until_title '^qzmap view one-row - 1 x 40, seed none, sea level 128 - [0-9.]+ ms'
close_view
