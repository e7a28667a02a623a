#!/usr/bin/env bash
# qzmap view driven as a person drives it, one case per ctest test:
#   qzmap_view_e2e.sh CASE WORKDIR QZMAP PICTURE_DIFF [RUNNER]
# RUNNER (wine) runs the cross build's programs. The window is found with
# xdotool, given mouse and keys, and photographed with xwd. Natively each
# case starts its own virtual X server; under Wine the one the test run
# gives (DISPLAY), or its own when there is none.
set -uo pipefail

# The sanitizer build preloads its runtime and Mesa's driver for the tool
# (cmake/QzTesting.cmake); the script and the X tools run without them.
if [ -n "${LD_PRELOAD:-}" ]; then
  exec env -u LD_PRELOAD QZ_VIEW_PRELOAD="$LD_PRELOAD" "$0" "$@"
fi
tool_env=()
[ -n "${QZ_VIEW_PRELOAD:-}" ] && tool_env=(env "LD_PRELOAD=$QZ_VIEW_PRELOAD")

case_name=$1 work=$2 qzmap=$3 diff_tool=$4 runner=${5:-}
if [ -z "${QZ_VIEW_X:-}" ] && { [ -z "$runner" ] || [ -z "${DISPLAY:-}" ]; }; then
  command -v xvfb-run >/dev/null || { echo "SKIP: no xvfb-run"; exit 77; }
  exec env QZ_VIEW_X=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
for tool in xdotool xwd; do
  command -v $tool >/dev/null || { echo "SKIP [$case_name]: no $tool"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

failures=0
fail() { echo "FAIL [$case_name]: $*" >&2; failures=$((failures + 1)); }
qz() { "${tool_env[@]}" $runner "$qzmap" "$@"; }
W=320 H=240

# picture_diff A B: "pixels N differing D largest L" into $pixels $differing $largest.
compare() {
  local line
  line=$($runner "$diff_tool" "$1" "$2" | tr -d '\r') || { fail "cannot compare $1 $2"; return 1; }
  read -r _ pixels _ differing _ largest <<<"$line"
}

view_pid="" window=""
# open_view ARGS...: starts qzmap view m ARGS and waits for its first frame.
open_view() {
  qz view m -W $W -H $H "$@" >view.out 2>view.err &
  view_pid=$!
  local i
  for i in $(seq 300); do
    window=$(xdotool search --name '^qzmap view m - .* ms' 2>/dev/null | head -n 1)
    [ -n "$window" ] && return 0
    kill -0 "$view_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "no window with a frame: $(cat view.err)"
  return 1
}
close_view() {
  key Escape
  local i
  for i in $(seq 100); do kill -0 "$view_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$view_pid" 2>/dev/null; then
    fail "Esc did not close the window"
    kill "$view_pid"
  fi
  wait "$view_pid" || fail "qzmap view exited $?: $(cat view.err)"
}
title() { xdotool getwindowname "$window"; }
shot() { xwd -id "$window" -silent >"$1"; }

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

qz generate m -s 256 --seed 7 >/dev/null || { fail "generate"; exit 1; }

case $case_name in
first-frame)
  for camera in "" "--azimuth 60 --elevation 25 -e 0.5" "--top --azimuth 30"; do
    # shellcheck disable=SC2086
    qz preview m preview.png -W $W -H $H $camera >/dev/null || fail "preview $camera"
    # shellcheck disable=SC2086
    open_view $camera || continue
    [[ $(title) == "qzmap view m - 256 x 256, seed 7, sea level 128 - "*" ms"* ]] ||
      fail "title: $(title)"
    shot first.xwd
    expect_preview first.xwd preview.png
    close_view
  done
  ;;
turn)
  open_view || exit 1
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
  ;;
keys)
  qz preview m top.png -W $W -H $H --top >/dev/null || fail "preview --top"
  open_view || exit 1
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
  # The sample under the cursor, in the title.
  xdotool mousemove --window "$window" $((W / 2)) $((H / 2))
  for i in $(seq 50); do [[ $(title) == *" - row "* ]] && break; sleep 0.1; done
  [[ $(title) =~ row\ ([0-9]+),\ column\ ([0-9]+):\ height\ (-?[0-9]+),\ level\ ([0-9]+)$ ]] ||
    fail "no sample under the cursor in: $(title)"
  close_view
  ;;
bad-map)
  # The same error as the other commands, before any window: without a
  # display too, where a window could not open.
  qz info nowhere >info.out 2>info.err
  info_rc=$?
  qz view nowhere >view.out 2>view.err
  rc=$?
  [ "$rc" -eq "$info_rc" ] && [ "$rc" -ne 0 ] || fail "view exited $rc, info $info_rc"
  [ -s info.err ] && cmp -s info.err view.err || fail "view said '$(cat view.err)', info '$(cat info.err)'"
  [ -s view.out ] && fail "view printed: $(cat view.out)"
  if [ -z "$runner" ]; then
    env -u DISPLAY "${tool_env[@]}" "$qzmap" view nowhere >/dev/null 2>nodisplay.err
    cmp -s info.err nodisplay.err || fail "without a display: $(cat nodisplay.err)"
  fi
  qz preview m p.png --elevation 91 >/dev/null 2>preview.err
  qz view m --elevation 91 >/dev/null 2>view.err
  [ $? -eq 2 ] && cmp -s preview.err view.err || fail "a bad option: '$(cat view.err)'"
  [ -z "$(xdotool search --name '^qzmap view' 2>/dev/null)" ] || fail "a window was left open"
  ;;
*)
  fail "unknown case"
  ;;
esac
[ "$failures" -eq 0 ]
