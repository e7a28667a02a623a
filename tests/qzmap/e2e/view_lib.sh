# What the view-* cases share, sourced by each after lib.sh: qzmap view
# driven as a person drives it. The window is found with xdotool, given
# mouse and keys, and photographed with xwd; picture_diff
# (QZMAP_E2E_PICTURE_DIFF) compares screenshots and PNGs. Natively each case
# runs in its own virtual X server; under Wine in the one the test run gives
# (DISPLAY), or its own when there is none.
# Xvfb picks a free display itself (-displayfd), so cases and other test
# runs on the machine never race for one.
if [ -z "$runner" ] || [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || skip "no Xvfb"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>x-display.txt 2>xvfb.log &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null; cleanup_mounts' EXIT
  for i in $(seq 100); do [ -s x-display.txt ] && break; sleep 0.05; done
  [ -s x-display.txt ] || { fail "Xvfb did not start: $(cat xvfb.log)"; exit 1; }
  export DISPLAY=:$(head -n 1 x-display.txt)
fi
for x_tool in xdotool xwd; do
  command -v $x_tool >/dev/null || skip "no $x_tool"
done
diff_tool=${QZMAP_E2E_PICTURE_DIFF:?the picture_diff program}
W=320 H=240

# compare A B: "pixels N differing D largest L" into $pixels $differing $largest.
compare() {
  local line
  line=$($runner "$diff_tool" "$1" "$2" | tr -d '\r') || { fail "cannot compare $1 $2"; return 1; }
  read -r _ pixels _ differing _ largest <<<"$line"
}

view_pid="" window=""
# open_view MAP ARGS...: starts qzmap view (view_tool: qzmap, or the test
# build) and waits for its first frame; stdout in view.out, stderr in view.err.
view_tool=$qzmap
open_view() {
  local map=$1
  shift
  "${tool_env[@]}" $runner "$view_tool" view "$map" -W $W -H $H "$@" >view.out 2>view.err &
  view_pid=$!
  local i
  for i in $(seq 300); do
    window=$(xdotool search --name "^qzmap view $map( \\(unsaved\\))? - .* ms" 2>/dev/null | head -n 1)
    [ -n "$window" ] && return 0
    kill -0 "$view_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "no window with a frame: $(cat view.err)"
  return 1
}
# view_ended: waits up to 10 s for the view to end; its status in $view_rc.
view_ended() {
  local i
  for i in $(seq 100); do kill -0 "$view_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$view_pid" 2>/dev/null; then
    fail "the view did not end"
    kill "$view_pid"
  fi
  wait "$view_pid"
  view_rc=$?
}
# Under Wine a key sent while the window is still taking the focus can be
# lost: Escape is sent again, up to three times, before the view is called
# stuck.
close_view() {
  local try i
  for try in 1 2 3; do
    key Escape
    for i in $(seq 30); do kill -0 "$view_pid" 2>/dev/null || break 2; sleep 0.1; done
  done
  view_ended
  [ "$view_rc" -eq 0 ] || fail "qzmap view exited $view_rc: $(cat view.err)"
}
title() { xdotool getwindowname "$window" 2>/dev/null | tr -d '\r'; }
shot() { xwd -id "$window" -silent >"$1"; }
# until_title PATTERN: waits up to 10 s for the title to match the
# extended regular expression; a view that ended fails at once.
until_title() {
  local i status
  for i in $(seq 100); do
    [[ $(title) =~ $1 ]] && return 0
    if ! kill -0 "$view_pid" 2>/dev/null; then
      wait "$view_pid"
      status=$?
      fail "the view ended (exit $status) before its title matched '$1': $(cat view.err)"
      return 1
    fi
    sleep 0.1
  done
  fail "the title never matched '$1': $(title)"
  return 1
}

# until_picture NAME same|differs REF: screenshots NAME until it is (or is
# no longer) REF, for up to 10 s: the view draws the full map once it settles.
until_picture() {
  local i
  for i in $(seq 50); do
    shot "$1"
    compare "$1" "$3" || return 1
    if [ "$2" = same ] && [ "$differing" -eq 0 ]; then return 0; fi
    if [ "$2" = differs ] && [ "$differing" -gt $((pixels / 20)) ]; then return 0; fi
    sleep 0.2
  done
  fail "$1 never $2 $3 (differing $differing of $pixels)"
  return 1
}
# settled NAME: the picture once it has stopped changing (the full map drawn
# after the moving one), photographed into NAME.
settled() {
  local i
  for i in $(seq 25); do
    shot settle.xwd
    sleep 0.4
    shot "$1"
    compare settle.xwd "$1" || return 1
    [ "$differing" -eq 0 ] && return 0
  done
  fail "$1 never settled"
  return 1
}
# xdotool warns on every key that this X server (no window manager) names
# no focused window; the keys still reach the window.
key() { xdotool key --window "$window" "$@" 2> >(grep -v XGetInputFocus >&2); }

# The first frame against preview's picture of the same map and camera. The
# driver's own variation, measured: its surfaceless EGL pbuffer (native
# preview) and an X window (the view; preview under Wine) give channels that
# differ by at most 1 (3% of the pixels here); two windows give equal ones.
expect_preview() {  # expect_preview SHOT PNG
  compare "$1" "$2" || return
  [ "$largest" -le 1 ] || fail "$1 is not $2's picture: $differing of $pixels pixels differ, by up to $largest"
  echo "$1 against $2: $differing of $pixels pixels differ, by up to $largest"
}

drag() {  # drag BUTTON DX DY: from the window's middle, in ten steps
  xdotool mousemove --window "$window" $((W / 2)) $((H / 2)) mousedown "$1"
  local s
  for s in $(seq 10); do xdotool mousemove_relative -- $(($2 / 10)) $(($3 / 10)); sleep 0.02; done
  xdotool mouseup "$1"
}
# sea_level MAP: the sea level map.json records.
sea_level() { sed -n 's/.*"seaLevel": *\([0-9]*\).*/\1/p' "$1/map.json"; }
