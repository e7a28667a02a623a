#!/usr/bin/env bash
# End-to-end tests of qzmap, one case per ctest test:
#   qzmap_e2e.sh CASE WORKDIR QZMAP PNG_PROBE [RUNNER]
# RUNNER (e.g. wine) runs the two programs of a cross build.
set -uo pipefail

case_name=$1 work=$2 qzmap=$3 probe=$4 runner=${5:-}
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

failures=0
fail() { echo "FAIL [$case_name]: $*" >&2; failures=$((failures + 1)); }

# qz ARGS...: runs qzmap; leaves stdout in $out, stderr in $err, status in $rc.
qz() {
  $runner "$qzmap" "$@" >stdout.txt 2>stderr.txt
  rc=$?
  out=$(tr -d '\r' <stdout.txt)
  err=$(tr -d '\r' <stderr.txt)
}
probe() { $runner "$probe" "$@" | tr -d '\r'; return "${PIPESTATUS[0]}"; }

ok() {  # ok ARGS...: qzmap must succeed
  qz "$@"
  [ "$rc" -eq 0 ] || fail "qzmap $* exited $rc: $err"
}
expect_error() {  # expect_error STATUS TEXT ARGS...: one line naming the problem
  local status=$1 text=$2
  shift 2
  qz "$@"
  [ "$rc" -eq "$status" ] || fail "qzmap $* exited $rc, expected $status ($err)"
  [[ $err == *"$text"* ]] || fail "qzmap $*: stderr '$err' lacks '$text'"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "qzmap $*: error is not one line: $err"
  [ -z "$out" ] || fail "qzmap $*: printed '$out' on failure"
}
has() { [[ $out == *"$1"* ]] || fail "output lacks '$1': $out"; }
same() { probe same "$1" "$2" || fail "$1 and $2 differ"; }
differ() {
  probe same "$1" "$2"
  [ $? -eq 1 ] || fail "$1 and $2 are equal or unreadable"
}
no_leftovers() {  # no temporary file or folder left anywhere below .
  local left
  left=$(find . -name '*.tmp-*' -o -name '*.old-*')
  [ -z "$left" ] || fail "left behind: $left"
}

case $case_name in
help)
  ok --help; has "generate"; has "preview"
  for cmd in generate import invert sea flip preview info; do
    ok "$cmd" --help; has "Usage"; has "$cmd"
  done
  expect_error 2 "frobnicate: is not a subcommand" frobnicate
  expect_error 2 "frobnicate: is not a subcommand" help frobnicate
  expect_error 2 "required" generate
  # "help SUB" is "SUB --help".
  for cmd in generate import invert sea flip preview info; do
    ok "$cmd" --help; wanted=$out
    ok help "$cmd"; [ "$out" = "$wanted" ] || fail "help $cmd differs from $cmd --help"
  done
  ok help; has "generate"
  ;;
generate)
  ok generate m --size 256 --sea-level 120
  has "wrote m"
  [ "$(probe size m/heights.png)" = "257 257 1 16" ] || fail "heights.png: $(probe size m/heights.png)"
  [ "$(probe size m/levels.png)" = "256 256 1 8" ] || fail "levels.png: $(probe size m/levels.png)"
  [ "$(probe size m/land.png)" = "256 256 1 8" ] || fail "land.png: $(probe size m/land.png)"
  grep -q '"seaLevel": 120' m/map.json || fail "map.json: $(cat m/map.json)"
  grep -q '"heightRange": 256' m/map.json || fail "map.json: $(cat m/map.json)"
  ok info m; has "256 x 256 cells"; has "sea level     120"
  # Generating over an existing map replaces it whole.
  ok generate m --size 512
  [ "$(probe size m/heights.png)" = "513 513 1 16" ] || fail "not replaced"
  no_leftovers
  ;;
import)
  ok generate g --size 256
  ok import g/levels.png m --height-range 512 --sea-level 100
  same g/levels.png m/levels.png
  ok info m
  # Levels 0..255 times heightScale 2; the border holds midHeight 256.
  has "height range  512 (2 height units per level)"; has "sea level     100"
  [[ $out =~ heights\ +([-0-9]+)\ \.\.\ ([-0-9]+) ]] || fail "no heights line: $out"
  [ $((BASH_REMATCH[2] % 2)) -eq 0 ] && [ "${BASH_REMATCH[1]}" -ge 0 ] || fail "heights ${BASH_REMATCH[0]}"
  # Without a height range, the picture's side (at least 256) is used.
  ok import g/levels.png d
  ok info d; has "height range  256"
  # A colour picture is imported through its luma.
  ok preview g colour.png --width 64 --height 48
  ok import colour.png c --sea-level 60
  ok info c; has "48 x 64 cells"
  no_leftovers
  ;;
invert)
  ok generate g --size 256
  ok invert g --out i
  has "wrote i"
  differ g/heights.png i/heights.png
  ok info i
  ok invert i
  same g/heights.png i/heights.png
  # The original is untouched by --out; edits without --out change the map.
  cp -r g before
  ok invert g; differ before/heights.png g/heights.png
  no_leftovers
  ;;
round-trip)
  # The generated level map imported, then inverted twice: the same grid.
  ok generate g --size 512
  ok import g/levels.png m --height-range 512 --sea-level 128
  ok invert m --out once
  differ m/heights.png once/heights.png
  ok invert once --out twice
  same m/heights.png twice/heights.png
  same m/levels.png twice/levels.png
  same m/land.png twice/land.png
  ;;
sea)
  ok generate g --size 256 --sea-level 0
  ok info g; has "sea level     0"
  ok sea g --level 255 --out s
  ok info s; has "sea level     255"; has "land          0.0%"
  same g/levels.png s/levels.png
  same g/heights.png s/heights.png
  ok sea s --level 0
  same g/land.png s/land.png
  grep -q '"seaLevel": 0' s/map.json || fail "map.json: $(cat s/map.json)"
  # By land share: the lowest sea level that leaves at most that much land.
  ok sea g --land 40 --out l
  ok info l
  [[ $out =~ land\ +([0-9.]+)% ]] || fail "no land line: $out"
  awk -v p="${BASH_REMATCH[1]}" 'BEGIN { exit !(p <= 40 && p > 30) }' || fail "land share $out"
  ok sea g --land 100 --out all; ok info all; has "sea level     0"
  no_leftovers
  ;;
flip)
  ok generate g --size 256
  ok flip g --out f
  probe flipped g/levels.png f/levels.png 256 || fail "levels.png not flipped"
  probe flipped g/land.png f/land.png 256 || fail "land.png not flipped"
  # The cell rows of the grid flip, its border row stays last.
  probe flipped g/heights.png f/heights.png 256 || fail "heights.png not flipped"
  ok flip f
  same g/levels.png f/levels.png
  same g/heights.png f/heights.png
  no_leftovers
  ;;
preview)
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
  ;;
info)
  ok generate g --size 256 --sea-level 128
  ok info g
  for line in "map           g" "size          256 x 256 cells, 257 x 257 height samples" \
              "height range  256 (1 height unit per level)" "sea level     128" \
              "land " "heights " "levels        histogram"; do has "$line"; done
  total=$(printf '%s\n' "$out" | awk '/^ +[0-9]+- *[0-9]+ +[0-9]+/ { n += $2 } END { print n }')
  [ "$total" = 65536 ] || fail "histogram counts $total cells"
  ;;
errors)
  ok generate g --size 256
  printf 'not a picture\n' >text.png
  : >empty.png
  mkdir folder.png
  expect_error 1 "missing.png: no such file" import missing.png m
  expect_error 1 "text.png: is not an image" import text.png m
  expect_error 1 "empty.png: is not an image" import empty.png m
  expect_error 1 "folder.png: is a folder" import folder.png m
  # A command line that asks for something impossible is malformed: status 2.
  expect_error 2 "--size 300: is not a power of two" generate m --size 300
  expect_error 2 "--size 8192: is too large for a 32-bit host" generate m --size 8192
  expect_error 2 "--size 128: is below 256" generate m --size 128
  expect_error 2 "--sea-level 256: is out of range 0..255" generate m --sea-level 256
  expect_error 2 "--sea-level -1: is out of range" import g/levels.png m --sea-level -1
  expect_error 2 "--level 300: is out of range" sea g --level 300
  expect_error 2 "needs --level or --land" sea g
  expect_error 2 "--land: must be a share from 0 to 100" sea g --land 101
  expect_error 2 "excludes" sea g --land 50 --level 3
  expect_error 2 "--height-range 100: is out of range" import g/levels.png m --height-range 100
  expect_error 2 "--width 5: is out of range" preview g p.png --width 5
  expect_error 2 "--exaggeration: must be a positive number" preview g p.png --exaggeration -1
  expect_error 2 "Could not convert: --size = x" generate m --size x
  expect_error 2 "" generate m extra
  expect_error 2 "" invert g --frobnicate
  expect_error 1 "nowhere: no such map folder" info nowhere
  expect_error 1 "text.png: is not a map folder" info text.png
  [ ! -e m ] || fail "a failed command left m behind"

  # Map folders whose files disagree.
  cp -r g bad1 && cp g/levels.png bad1/land.png
  expect_error 1 "land.png: disagrees with levels.png" info bad1
  cp -r g bad2 && cp g/levels.png bad2/heights.png
  expect_error 1 "heights.png: is not a 16-bit grayscale image" info bad2
  cp -r g bad7 && cp g/heights.png bad7/levels.png
  expect_error 1 "levels.png: is not an 8-bit grayscale image" info bad7
  cp -r g bad3 && sed -i 's/"rows": 256/"rows": 128/' bad3/map.json
  expect_error 1 "levels.png: is 256 x 256 pixels, map.json asks for 256 x 128" info bad3
  cp -r g bad4 && echo '{"rows": 256,' >bad4/map.json
  expect_error 1 "map.json: is not a JSON object" info bad4
  cp -r g bad5 && rm bad5/land.png
  expect_error 1 "land.png: no such file" invert bad5
  cp -r g bad6 && sed -i 's/"seaLevel": [0-9]*/"seaLevel": 999/' bad6/map.json
  expect_error 1 "\"seaLevel\" is 999, not in 0..255" flip bad6

  # A failed edit leaves the map as it was; unrelated folders are not replaced.
  cp -r bad1 bad1.before
  expect_error 1 "disagrees" invert bad1
  diff -r bad1 bad1.before >/dev/null || fail "a failed edit changed bad1"
  mkdir -p keep && echo precious >keep/note.txt
  expect_error 1 "keep: exists and is not a map folder" generate keep --size 256
  [ "$(cat keep/note.txt)" = precious ] || fail "keep/ was touched"
  expect_error 1 "keep: exists and is not a map folder" invert g --out keep
  no_leftovers
  ;;
*)
  fail "unknown case"
  ;;
esac

[ "$failures" -eq 0 ] && echo "PASS [$case_name]"
exit $((failures > 0))
