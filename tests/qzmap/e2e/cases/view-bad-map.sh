# A bad map or option: the same error and status as the other commands,
# and no window; natively also without a display, where none could open.
# shellcheck source=../view_lib.sh
. "$e2e/view_lib.sh"
ok generate m -s 256 --seed 7
qz info nowhere
info_rc=$rc info_err=$err
expect_error "$info_rc" "$info_err" view nowhere
[ "$rc" -ne 0 ] || fail "view nowhere succeeded"
if [ -z "$runner" ]; then
  env -u DISPLAY "${tool_env[@]}" "$qzmap" view nowhere >/dev/null 2>nodisplay.err
  [ "$(cat nodisplay.err)" = "$info_err" ] || fail "without a display: $(cat nodisplay.err)"
fi
qz preview m p.png --elevation 91
preview_err=$err
expect_error 2 "$preview_err" view m --elevation 91
[ -z "$(xdotool search --name '^qzmap view' 2>/dev/null)" ] || fail "a window was left open"
