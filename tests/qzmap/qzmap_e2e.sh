#!/usr/bin/env bash
# End-to-end tests of qzmap, one case per ctest test:
#   qzmap_e2e.sh CASE WORKDIR QZMAP PNG_PROBE [RUNNER]
# RUNNER (e.g. wine) runs the two programs of a cross build.
set -uo pipefail

# The sanitizer build preloads its runtime and Mesa's driver for the two
# programs (tests/qzmap/CMakeLists.txt). The script itself runs without
# them: a bash under LeakSanitizer checks for leaks at the end of every
# subshell, which made a case many times slower.
if [ -n "${LD_PRELOAD:-}" ]; then
  exec env -u LD_PRELOAD QZMAP_E2E_PRELOAD="$LD_PRELOAD" "$0" "$@"
fi
tool_env=()
[ -n "${QZMAP_E2E_PRELOAD:-}" ] && tool_env=(env "LD_PRELOAD=$QZMAP_E2E_PRELOAD")

case_name=$1 work=$2 qzmap=$3 probe=$4 runner=${5:-}
limit=""  # e.g. "timeout 30": a command that would hang fails instead
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

failures=0
fail() { echo "FAIL [$case_name]: $*" >&2; failures=$((failures + 1)); }

# qz ARGS...: runs qzmap; leaves stdout in $out, stderr in $err, status in $rc.
qz() {
  $limit "${tool_env[@]}" $runner "$qzmap" "$@" >stdout.txt 2>stderr.txt
  rc=$?
  out=$(tr -d '\r' <stdout.txt)
  err=$(tr -d '\r' <stderr.txt)
}
probe() { "${tool_env[@]}" $runner "$probe" "$@" | tr -d '\r'; return "${PIPESTATUS[0]}"; }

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
no_leftovers() {  # no temporary file, staging folder or lock left anywhere below .
  local left
  left=$(find . -name '*.tmp-*' -o -name '*.old-*' -o -name '.qzmap-*')
  [ -z "$left" ] || fail "left behind: $left"
}
skip() { echo "SKIP [$case_name]: $*"; exit 77; }

map_files=(map.json heights.png levels.png land.png)
same_map() {  # same_map A B: the tool's four files are equal byte for byte
  local f
  for f in "${map_files[@]}"; do cmp -s "$1/$f" "$2/$f" || return 1; done
}
others() {  # every entry of map folder $1 but the tool's four files, with its checksum
  (cd "$1" && find . -mindepth 1 ! -path ./map.json ! -path ./heights.png ! -path ./levels.png \
     ! -path ./land.png | LC_ALL=C sort | while IFS= read -r p; do
    if [ -f "$p" ]; then echo "$p $(sha256sum <"$p")"; else echo "$p $(stat -c %F "$p")"; fi
  done)
}
add_others() {  # a person's own files in map folder $1
  mkdir -p "$1/notes/deeper"
  echo "my notes" >"$1/NOTES.txt"
  printf 'hidden\n' >"$1/.hidden"
  head -c 5000 /dev/urandom >"$1/notes/deeper/blob.bin"
  ln -s ../NOTES.txt "$1/notes/link-to-notes"
}
# elapsed_ms CMD...: runs CMD like qz and leaves its wall time in $ms.
elapsed_ms() {
  local t0
  t0=$(date +%s%N)
  "$@"
  ms=$(( ($(date +%s%N) - t0) / 1000000 ))
}
small_map() {  # small_map NAME: a 40 x 30 imported map, quick to write many times
  [ -f ramp.png ] || probe ramp ramp.png 40 30 || fail "no ramp.png"
  ok import ramp.png "$1" --sea-level 100
}
low_map() {  # low_map NAME: the 40 x 30 ramp inverted with its height range read as 256
  # Imported at height range 512, the heights are 2 L (0 .. 510) and the
  # border 256; read with a range of 256, the 20 columns of levels 130..
  # and the 71 border samples lie at or above it, and inverting gives
  # 255 - 2 L: -255 .. 255, the border -1.
  [ -f ramp.png ] || probe ramp ramp.png 40 30 || fail "no ramp.png"
  ok import ramp.png "$1" --height-range 512 --sea-level 100
  sed -i 's/"heightRange": 512/"heightRange": 256/' "$1/map.json"
  ok invert "$1"
}
# A disk of our own, for full-disk and read-only cases: needs mount (root).
mounted=()
cleanup_mounts() { local m; for m in "${mounted[@]}"; do umount "$m" 2>/dev/null; done; }
trap cleanup_mounts EXIT
mount_tmpfs() {  # mount_tmpfs DIR OPTIONS
  mkdir -p "$1" && mount -t tmpfs -o "$2" qzmap-test "$1" 2>/dev/null && mounted+=("$PWD/$1")
}

case $case_name in
help)
  ok --help; has "generate"; has "preview"
  for cmd in generate import invert sea flip preview run info export; do
    ok "$cmd" --help; has "Usage"; has "$cmd"
  done
  expect_error 2 "frobnicate: is not a subcommand" frobnicate
  expect_error 2 "frobnicate: is not a subcommand" help frobnicate
  expect_error 2 "required" generate
  # "help SUB" is "SUB --help".
  for cmd in generate import invert sea flip preview run info export; do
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
kept)
  # A person's session: a preview and notes kept inside the map folder.
  ok generate m --size 256
  ok preview m m/relief.png --width 64 --height 48
  add_others m
  before=$(others m)
  probe ramp pic.png 256 256 || fail "no pic.png"
  ok generate spare --size 256
  add_others spare
  spare_before=$(others spare)
  for edit in "sea m --level 100" "invert m" "flip m" "sea m --land 30" "generate m --size 256" \
              "import pic.png m" "invert m --out spare" "preview m m/relief.png --width 32 --height 24"; do
    ok $edit
    [ "$(others spare)" = "$spare_before" ] || fail "$edit: changed spare's other files"
    case $edit in
      preview*) ok info m ;;
      *"--out spare") same_map m spare && fail "$edit: spare is not the inverted map"
                      ok info spare ;;
      *) [ "$(others m)" = "$before" ] || fail "$edit: changed other files: $(others m)"
         ok info m ;;
    esac
  done
  ls m | grep -qx relief.png || fail "relief.png is gone"
  [ "$(cat m/NOTES.txt)" = "my notes" ] || fail "NOTES.txt changed"
  no_leftovers
  # A folder of other things, with no map.json, never becomes a map.
  mkdir -p keep && echo precious >keep/note.txt
  for cmd in "generate keep --size 256" "import pic.png keep" "flip m --out keep"; do
    expect_error 1 "keep: exists and is not a map folder" $cmd
  done
  [ "$(ls -A keep)" = note.txt ] && [ "$(cat keep/note.txt)" = precious ] || fail "keep/ was touched"
  # An empty folder may become one.
  mkdir empty && ok generate empty --size 256 && ok info empty
  ;;
crash)
  tool_env=()  # nothing here draws, so the sanitizer build needs no Mesa preloaded
  small_map old
  ok invert old --out new
  add_others old
  before=$(others old)
  # check_killed WHAT: m, after a run stopped at WHAT, reads as the old or
  # the new map; kept_old and kept_new count which.
  kept_old=0 kept_new=0
  check_killed() {
    local leftover=0
    [ -e m/.qzmap-new ] || [ -e m/.qzmap-commit ] && leftover=1
    ok info m
    [ $leftover -eq 0 ] || has "recovered m: "
    if same_map m old; then kept_old=$((kept_old + 1))
    elif same_map m new; then kept_new=$((kept_new + 1))
    else fail "$1: m is neither the old nor the new map"; fi
    [ "$(others m)" = "$before" ] || fail "$1: other files changed"
    no_leftovers
  }
  # Stopping points on both sides of the commit, or the loop missed it.
  both_sides() {
    [ $kept_old -gt 0 ] && [ $kept_new -gt 0 ] || fail "$1: $kept_old stops kept the old map, $kept_new the new"
    kept_old=0 kept_new=0
  }
  # The tool's test hook: a hard exit just before write step n, every n.
  for ((n = 1; n < 100; n++)); do
    rm -rf m && cp -a old m
    QZMAP_TEST_STOP_AT_STEP=$n qz invert m
    [ $rc -eq 0 ] && break
    [ $rc -eq 99 ] && [ -z "$out" ] || fail "step $n: exited $rc: $err"
    check_killed "step $n"
  done
  same_map m new || fail "the invert that was not stopped did not give the new map"
  both_sides "the hook"
  # A real SIGKILL at each call that changes the disk (native only).
  if [ -n "$runner" ]; then
    echo "note [crash]: strace cannot follow into Wine; the hook above stands in"
  elif ! strace -o /dev/null true 2>/dev/null; then
    fail "strace is missing or cannot trace here (scripts/setup.sh installs it)"
  else
    for call in mkdir write fsync rename rmdir; do
      for ((k = 1; k < 50; k++)); do
        rm -rf m && cp -a old m
        ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -o /dev/null \
          -e inject=$call:signal=SIGKILL:when=$k "$qzmap" invert m >stdout.txt 2>&1
        grep -q "^wrote m" stdout.txt && break
        check_killed "SIGKILL at $call $k"
      done
      [ $k -gt 1 ] || fail "invert made no $call call"
    done
    both_sides "SIGKILL"
  fi
  ;;
links)
  ok generate real --size 256
  add_others real
  before=$(others real)
  cp -a real orig
  ln -s real link
  ok invert link; has "wrote link"
  [ -L link ] || fail "link was replaced"
  differ orig/heights.png real/heights.png
  [ "$(others real)" = "$before" ] || fail "real's other files changed"
  ok sea link --level 7 --out link
  grep -q '"seaLevel": 7' real/map.json || fail "sea through link did not reach real"
  # --out and generate through links to a map and to an empty folder.
  ln -s orig link2 && ok flip real --out link2 && [ -L link2 ] || fail "link2 was replaced"
  probe flipped real/levels.png orig/levels.png 256 || fail "orig is not real flipped"
  mkdir target && ln -s target link3
  ok generate link3 --size 256
  [ -L link3 ] && [ -f target/map.json ] || fail "generate through link3 did not write target"
  # A link inside a folder to a map, as a relative path.
  mkdir sub && ln -s ../real sub/map && ok info sub/map && ok invert sub/map
  no_leftovers
  ;;
lock)
  small_map m
  add_others m
  before=$(others m)
  ok sea m --level 20 --out expected
  # A writer paused while it holds the map (the test hook's wait at step 2,
  # after it has made .qzmap-new, until its input ends): every other
  # command refuses at once.
  mkfifo go
  QZMAP_TEST_STOP_AT_STEP=2:wait "${tool_env[@]}" $runner "$qzmap" sea m --level 20 <go >a.txt 2>&1 &
  writer=$!
  exec 3>go
  for ((i = 0; i < 200; i++)); do [ -e m/.qzmap-new ] && break; sleep 0.05; done
  [ -e m/.qzmap-new ] || fail "the paused writer never began"
  limit="timeout 60"  # one that waited for the lock would wait for ever
  for cmd in "sea m --level 30" "invert m" "flip m --out other" "info m" "generate m --size 256" \
             "preview m p.png --width 16 --height 16"; do
    expect_error 1 "m: is in use by another qzmap" $cmd
  done
  limit=""
  same_map m expected && fail "the paused writer finished before it was let go"
  exec 3>&-
  wait $writer || fail "the paused writer failed: $(cat a.txt)"
  same_map m expected || fail "the writer's map is not the expected one"
  # Three writers at once: each writes whole or refuses; the last one to
  # write is the map.
  pids=()
  for level in 40 50 60; do
    "${tool_env[@]}" $runner "$qzmap" sea m --level $level >w$level.txt 2>&1 &
    pids+=($!)
  done
  wrote=0
  for i in 0 1 2; do wait ${pids[$i]}; done
  for level in 40 50 60; do
    if grep -q "^wrote m" w$level.txt; then wrote=$((wrote + 1))
    else grep -q "m: is in use by another qzmap" w$level.txt || fail "writer $level: $(cat w$level.txt)"; fi
  done
  [ $wrote -ge 1 ] || fail "no writer wrote"
  ok info m
  level=$(sed -n 's/.*"seaLevel": \([0-9]*\).*/\1/p' m/map.json)
  grep -q "^wrote m" w$level.txt || fail "the map has sea level $level of a writer that did not write"
  [ "$(others m)" = "$before" ] || fail "other files changed"
  no_leftovers
  ;;
unicode)
  # Wine passes names between Linux and Windows in the locale's encoding.
  export LC_ALL=C.UTF-8
  names=("with space" "Ω greek" "地图" "🗺️ emoji map")
  for name in "${names[@]}"; do
    ok generate "$name" --size 256; has "wrote $name"
    [ -f "$name/map.json" ] || fail "$name/map.json missing: $(ls)"
    ok info "$name"; has "map           $name"
    ok preview "$name" "$name/relief ✓.png" --width 32 --height 24
    [ -f "$name/relief ✓.png" ] || fail "$name/relief ✓.png missing: $(ls "$name")"
    ok import "$name/levels.png" "$name 2"
    same "$name/levels.png" "$name 2/levels.png"
    # An absolute path, which starts with /, is a path, not an option.
    ok invert "$name" --out "$PWD/abs $name"
    ok invert "$PWD/abs $name"
    same "$name/heights.png" "abs $name/heights.png"
  done
  expected=$(for name in "${names[@]}"; do printf '%s\n' "$name" "$name 2" "abs $name"; done | LC_ALL=C sort)
  [ "$(ls | grep -v '\.txt$' | LC_ALL=C sort)" = "$expected" ] || fail "folders: $(ls)"
  expect_error 1 "Ω missing: no such map folder" info "Ω missing"
  no_leftovers
  ;;
disk-full)
  mount_tmpfs disk size=160k || skip "cannot mount a small tmpfs here (needs root)"
  # A 256 map takes about 92 KiB: one fits, a second copy being written does not.
  ok generate disk/m --size 256
  add_others disk/m
  cp -a disk/m before
  for cmd in "invert disk/m" "sea disk/m --level 3" "generate disk/m --size 256" \
             "preview disk/m disk/big.png --width 1024 --height 1024"; do
    expect_error 1 "" $cmd
    [[ $err == *"No space left on device"* || $err == *"Disk full"* ]] ||
      fail "$cmd: the error lacks the system's reason: $err"
    same_map disk/m before || fail "$cmd: the map changed"
    [ "$(others disk/m)" = "$(others before)" ] || fail "$cmd: other files changed"
  done
  ok info disk/m
  no_leftovers
  ;;
read-only)
  ok generate rw/m --size 256
  cp -a rw/m before
  if mount_tmpfs ro size=1m; then
    cp -a rw/m ro/m && mount -o remount,ro ro || fail "cannot remount ro read-only"
  elif [ "$(id -u)" -ne 0 ]; then
    cp -a rw ro && chmod -R a-w ro
  else
    skip "root, whom permissions do not stop, and cannot mount a read-only tmpfs"
  fi
  ok info ro/m
  ok preview ro/m p.png --width 16 --height 16
  for cmd in "invert ro/m" "sea ro/m --level 3" "generate ro/m --size 256" "generate ro/new --size 256" \
             "preview rw/m ro/p.png --width 16 --height 16"; do
    expect_error 1 "" $cmd
    [[ $err =~ Read-only\ file\ system|Permission\ denied|write\ protected|Access\ denied ]] ||
      fail "$cmd: the error lacks the system's reason: $err"
  done
  same_map ro/m before || fail "the read-only map changed"
  chmod -R u+w ro 2>/dev/null
  ;;
hostile)
  # Each is refused from its size or header, quickly and in little memory.
  truncate -s 2G big.bin
  printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\1\x86\xa0\0\1\x86\xa0\x08\0\0\0\0\0\0\0\0' >huge.png
  printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\0\0\0\0\0\x08\0\0\0\0\0\0\0\0' >empty.png
  cp huge.png long.png && truncate -s 300M long.png
  ok generate g --size 256
  cp -a g g.pad && truncate -s 40M g.pad/levels.png
  while IFS='|' read -r file reason; do
    elapsed_ms qz import "$file" m
    [ "$rc" -eq 1 ] && [[ $err == *"$reason"* ]] || fail "import $file: exited $rc: '$err', wanted '$reason'"
    [ "$ms" -lt 2000 ] || fail "import $file took $ms ms"
  done <<'TABLE'
/dev/zero|/dev/zero: is not an image (unknown image type)
big.bin|big.bin: is 2.0 GiB, more than any picture of a map can be (at most 145.1 MiB)
huge.png|huge.png: is 100000 x 100000 pixels, more than any map needs
empty.png|empty.png: has no pixels (its header says 0 x 0 pixels)
long.png|long.png: is 300.0 MiB, more than any picture of a map can be
TABLE
  expect_error 1 "levels.png: is 40.0 MiB, more than a 256 x 256 picture can be (at most 1.6 MiB)" info g.pad
  # Memory: the native tool reading each stays far below the file's size.
  if [ -z "$runner" ] && [ ! -x /usr/bin/time ]; then
    fail "no /usr/bin/time to measure memory (scripts/setup.sh installs it)"
  elif [ -z "$runner" ]; then
    for file in /dev/zero big.bin long.png; do
      /usr/bin/time -f %M -o rss.txt "${tool_env[@]}" "$qzmap" import "$file" m 2>/dev/null
      [ "$(tail -1 rss.txt)" -lt 200000 ] || fail "import $file took $(tail -1 rss.txt) KiB"
    done
  fi
  [ ! -e m ] || fail "a refused import left m behind"
  ;;
run)
  # Its help lists each step with the options its subcommand defines.
  ok run --help
  for text in "Usage: sea [OPTIONS]" "--land FLOAT" "Usage: preview [OPTIONS] PNG" "-e,--exaggeration" \
              "--azimuth"; do
    has "$text"
  done
  # A run equals its steps as single commands, one after the other: the map
  # byte for byte, and each picture as the preview of the map at its step.
  ok generate orig --size 256
  add_others orig
  before=$(others orig)
  cp -a orig m && cp -a orig singles
  ok run m invert sea --land 40 flip preview p1.png -W 64 -H 48 sea --level 90 \
     preview p2.png --width 32 --height 24 -e 0.5 --azimuth 90 --top invert
  [ "$out" = "wrote m (invert + sea + flip + sea + invert, 256 x 256, sea level 90)
wrote p1.png (relief of m at step 4 (preview), 64 x 48, exaggeration 0.25)
wrote p2.png (relief of m at step 6 (preview), 32 x 24, exaggeration 0.5)" ] || fail "run said: $out"
  for edit in "invert singles" "sea singles --land 40" "flip singles" "preview singles s1.png -W 64 -H 48" \
              "sea singles --level 90" "preview singles s2.png --width 32 --height 24 -e 0.5 --azimuth 90 --top" "invert singles"; do
    ok $edit
  done
  same_map m singles || fail "the run and the single edits give different maps"
  cmp -s p1.png s1.png && cmp -s p2.png s2.png || fail "the run's pictures differ from the single previews"
  [ "$(others m)" = "$before" ] || fail "the run changed other files: $(others m)"
  # --out writes elsewhere and leaves the map; --out the map itself is in place.
  cp -a orig out-in-place
  ok run orig --out o invert sea --land 40 flip sea --level 90 invert
  has "wrote o (invert + sea + flip + sea + invert"
  same_map o m || fail "--out gives another map"
  [ "$(others orig)" = "$before" ] && same_map orig out-in-place || fail "--out changed the map"
  ok run out-in-place -o out-in-place invert sea --land 40 flip sea --level 90 invert
  has "wrote out-in-place (invert + sea"
  same_map out-in-place m || fail "-o MAP itself gives another map"
  # Pictures only: the map is read, not written; with --out it is copied.
  ok run orig preview only.png -W 32 -H 24
  [ "$out" = "wrote only.png (relief of orig at step 1 (preview), 32 x 24, exaggeration 0.25)" ] ||
    fail "a run of previews only said: $out"
  ok preview orig only-single.png -W 32 -H 24
  same only.png only-single.png
  ok run orig -o copy preview copy.png -W 16 -H 16
  has "wrote copy (unchanged, 256 x 256"
  same_map copy orig || fail "a copy by run differs"
  # An inversion that wraps levels warns as invert does, after the write.
  low_map w
  cp -a w w-single
  ok invert w-single; warning=$err
  [[ $warning == "qzmap: warning: the levels of"* ]] || fail "low_map's invert did not warn: $warning"
  ok run w invert flip
  [ "$err" = "$warning" ] || fail "run's invert warned '$err', invert '$warning'"
  ok flip w-single
  same_map w w-single || fail "run w invert flip differs from its single edits"
  # A file named like a step is given as ./NAME; bare, the name starts a step.
  ok run orig preview ./flip -W 16 -H 16
  [ -f flip ] || fail "./flip was not written: $(ls)"
  expect_error 2 "step 1 (preview): PNG is required" run orig preview flip -W 16 -H 16
  no_leftovers
  ;;
run-errors)
  # Bad steps are found before anything runs: status 2, nothing written.
  small_map m
  add_others m
  before=$(others m)
  cp -a m old
  while IFS='|' read -r text args; do
    expect_error 2 "$text" run $args
    same_map m old && [ "$(others m)" = "$before" ] || fail "run $args changed m"
    [ ! -e p.png ] && [ ! -e elsewhere ] || fail "run $args wrote: $(ls)"
  done <<'TABLE'
run: needs at least one step (invert, sea, flip, preview)|m
frob: is not a step (invert, sea, flip, preview)|m frob invert
--land: is not a step|m --land 5 sea
step 2 (sea): sea: needs --level or --land|m invert sea flip preview p.png
step 4 (sea): --level 300: is out of range 0..255|m invert flip preview p.png sea --level 300
step 2 (sea): --land: must be a share from 0 to 100|m preview p.png sea --land 101
step 1 (sea): --level excludes --land|m sea --land 5 --level 3
step 1 (sea): Could not convert: --level = x|m sea --level x
step 3 (preview): --width 5: is out of range|m invert flip preview p.png --width 5
step 2 (preview): --exaggeration: must be a positive number|m invert preview p.png -e 0
step 2 (preview): --elevation: is out of range 0..90 degrees|m flip preview p.png --elevation 91
step 1 (preview): --fov excludes --top|m preview p.png --top --fov 30
step 1 (preview): PNG is required|m preview
step 2 (flip): The following argument was not expected: x|m invert flip x
step 1 (invert): The following arguments were not expected|m invert -o elsewhere
step 1 (flip): The following arguments were not expected|m flip --level 3
TABLE
  # Failures once running leave it as it was too: a map that cannot be read,
  # an --out that is no map folder.
  cp -a m bad && cp m/levels.png bad/land.png && cp -a bad bad.before
  expect_error 1 "land.png: disagrees with levels.png" run bad invert preview p.png -W 16 -H 16
  diff -r bad bad.before >/dev/null || fail "a failed run changed bad"
  mkdir -p keep && echo precious >keep/note.txt
  expect_error 1 "keep: exists and is not a map folder" run m -o keep flip preview p.png -W 16 -H 16
  [ "$(ls -A keep)" = note.txt ] && [ ! -e p.png ] || fail "a run refused its --out but wrote"
  same_map m old || fail "a run refused its --out but changed m"
  # A picture that cannot be written once the map is committed: the map is
  # the new one, the error names the picture, and later pictures are not written.
  mkdir folder.png
  ok invert old --out inverted
  qz run m invert preview folder.png -W 16 -H 16 preview p.png -W 16 -H 16
  [ "$rc" -eq 1 ] && [[ $err == *"folder.png: is a folder, not replaced"* ]] ||
    fail "a picture over a folder: exited $rc: $err"
  [[ $out == "wrote m (invert, 30 x 40, sea level 100)" ]] || fail "a picture over a folder said: $out"
  same_map m inverted && [ ! -e p.png ] || fail "a picture over a folder: the map or p.png is wrong"
  no_leftovers
  ;;
run-crash)
  # A run stopped by the test hook before each of its write steps: the map
  # is the old or the new one whole, and the picture of its preview step,
  # written after the map, is there only once the new map is.
  small_map old
  add_others old
  before=$(others old)
  steps=(invert sea --level 90 flip preview pic.png -W 32 -H 24)
  ok run old --out new "${steps[@]}"
  ok preview new expected.png -W 32 -H 24
  rm pic.png
  kept_old=0 kept_new=0 new_without_picture=0
  for ((n = 1; n < 100; n++)); do
    rm -rf m pic.png && cp -a old m
    QZMAP_TEST_STOP_AT_STEP=$n qz run m "${steps[@]}"
    [ $rc -eq 0 ] && break
    [ $rc -eq 99 ] || fail "step $n: exited $rc: $err"
    ok info m
    if same_map m old; then
      kept_old=$((kept_old + 1))
      [ ! -e pic.png ] || fail "step $n: the picture is there but the map is the old one"
    elif same_map m new; then
      kept_new=$((kept_new + 1))
      [ -e pic.png ] || new_without_picture=$((new_without_picture + 1))
    else
      fail "step $n: m is neither the old nor the new map"
    fi
    [ ! -e pic.png ] || cmp -s pic.png expected.png || fail "step $n: pic.png is not whole"
    [ "$(others m)" = "$before" ] || fail "step $n: other files changed"
    rm -f pic.png.tmp-*  # a killed writer's temporary file, never read under the picture's name
    no_leftovers
  done
  same_map m new && cmp -s pic.png expected.png || fail "the run that was not stopped did not give the new map"
  [ $kept_old -gt 0 ] && [ $kept_new -gt 0 ] && [ $new_without_picture -gt 0 ] ||
    fail "stops: $kept_old kept the old map, $kept_new the new, $new_without_picture of those without the picture"
  ;;
run-lock)
  small_map m
  ok run m --out expected invert sea --level 20
  # A run paused inside its write holds the map: every other command, run
  # included, refuses at once and writes nothing.
  mkfifo go
  QZMAP_TEST_STOP_AT_STEP=2:wait "${tool_env[@]}" $runner "$qzmap" run m invert sea --level 20 <go >a.txt 2>&1 &
  writer=$!
  exec 3>go
  for ((i = 0; i < 200; i++)); do [ -e m/.qzmap-new ] && break; sleep 0.05; done
  [ -e m/.qzmap-new ] || fail "the paused run never began"
  limit="timeout 60"
  for cmd in "run m flip" "run m preview p.png -W 16 -H 16" "run m --out other flip" "sea m --level 30" "info m"; do
    expect_error 1 "m: is in use by another qzmap" $cmd
  done
  limit=""
  [ ! -e p.png ] && [ ! -e other/map.json ] || fail "a refused run wrote: $(ls)"
  exec 3>&-
  wait $writer || fail "the paused run failed: $(cat a.txt)"
  same_map m expected || fail "the paused run's map is not the expected one"
  # And a paused single edit keeps a run out.
  QZMAP_TEST_STOP_AT_STEP=2:wait "${tool_env[@]}" $runner "$qzmap" flip m <go >b.txt 2>&1 &
  writer=$!
  exec 3>go
  for ((i = 0; i < 200; i++)); do [ -e m/.qzmap-new ] && break; sleep 0.05; done
  limit="timeout 60"
  expect_error 1 "m: is in use by another qzmap" run m invert preview p.png -W 16 -H 16
  limit=""
  [ ! -e p.png ] || fail "a refused run wrote its picture"
  exec 3>&-
  wait $writer || fail "the paused flip failed: $(cat b.txt)"
  ok flip expected
  same_map m expected || fail "the paused flip's map is not the expected one"
  no_leftovers
  ;;
run-export)
  [ -n "${QZMAP_E2E_PARTIAL_LIBRARY:-}" ] ||
    skip "the native tool links the whole library; only the Win32 one loads a DLL a test can replace"
  small_map m
  cp -a m old
  # The tool beside a library with inversion and sea level only, both of
  # which end the process when called.
  mkdir partial && cp "$qzmap" partial/ && cp "$QZMAP_E2E_PARTIAL_LIBRARY" partial/QZRandomMapFuncs.dll
  qzmap=$PWD/partial/$(basename "$qzmap")
  expect_error 1 "step 2 (flip): QZRandomMapFuncs.dll: has no export QZSwapRows@12" \
    run m invert flip preview p.png -W 16 -H 16
  expect_error 1 "step 3 (preview): QZRandomMapFuncs.dll: has no export QZDrawPic3D@24" \
    run m sea --level 3 invert preview p.png -W 16 -H 16
  expect_error 1 "QZRandomMapFuncs.dll: has no export QZSwapRows@12" flip m
  same_map m old && [ ! -e p.png ] || fail "a run refused for a missing export changed something"
  no_leftovers
  ;;
export)
  # m: 40 x 30 cells, heights -255 .. 255 (low_map).
  low_map m
  probe pixels m/heights.png | awk '{ print $1 - 32768 }' >grid.txt
  # The cells: every sample but those of the last column and the last row.
  awk 'NR <= 30 * 41 && NR % 41 != 0' grid.txt >cells.txt
  # raw: the grid by default, the cells on request; sample = height + offset.
  for form in "grid.r16|grid.txt|" "cells.raw|cells.txt|--cells" "fixed.r16|grid.txt|--offset 32768"; do
    IFS='|' read -r file heights option <<<"$form"
    ok export m "$file" $option
    [[ $out =~ sample\ =\ height\ \+\ ([0-9]+) ]] || fail "export $file: no offset in '$out'"
    offset=${BASH_REMATCH[1]}
    [ "$(stat -c %s "$file")" -eq $((2 * $(wc -l <"$heights"))) ] || fail "$file: $(stat -c %s "$file") bytes"
    od -An -v -tu2 -w2 "$file" | awk -v o="$offset" '{ print $1 - o }' | cmp -s - "$heights" ||
      fail "$file does not hold the heights of $heights"
  done
  ok export m grid.r16; has "41 x 31 samples (the whole grid)"; has "sample = height + 255"
  has "heights -255 .. 255"
  ok export m fixed.r16 --offset 32768; has "sample = height + 32768"
  small_map p  # heights 0 .. 255, none below 0: kept as they are
  ok export p p.r16; has "sample = height + 0"
  # png: lowest 0 .. highest 65535, every height read back exactly.
  for form in "grid.png|grid.txt|" "cells.png|cells.txt|--cells"; do
    IFS='|' read -r file heights option <<<"$form"
    ok export m "$file" $option
    [[ $out =~ 0\ =\ lowest\ height\ (-?[0-9]+),\ 65535\ =\ highest\ height\ (-?[0-9]+) ]] ||
      fail "export $file: no scale in '$out'"
    lo=${BASH_REMATCH[1]} hi=${BASH_REMATCH[2]}
    [ "$lo" = "$(sort -n "$heights" | head -1)" ] && [ "$hi" = "$(sort -n "$heights" | tail -1)" ] ||
      fail "$file: $lo .. $hi is not the plane's range"
    probe pixels "$file" | awk -v lo="$lo" -v s=$((hi - lo)) \
      '{ print lo + int((2 * $1 * s + 65535) / 131070) }' | cmp -s - "$heights" ||
      fail "$file does not scale the heights of $heights"
  done
  [ "$(probe size grid.png)" = "41 31 1 16" ] || fail "grid.png: $(probe size grid.png)"
  [ "$(probe size cells.png)" = "40 30 1 16" ] || fail "cells.png: $(probe size cells.png)"
  # A flat map, all of its border too: every pixel 0.
  probe fill flat.png 3 2 128 || fail "no flat.png"
  ok import flat.png f --height-range 256
  ok export f f.png; has "flat at height"
  [ "$(probe pixels f.png | sort -u)" = 0 ] || fail "flat f.png: $(probe pixels f.png | sort -u)"
  # obj: a vertex per sample at the preview's axes, two triangles per cell.
  ok export m mesh.obj --exaggeration 0.5
  has "1271 vertices, 2400 triangles, exaggeration 0.5"
  [ "$(grep -c '^v ' mesh.obj)" = 1271 ] && [ "$(grep -c '^f ' mesh.obj)" = 2400 ] ||
    fail "mesh.obj: $(grep -c '^v ' mesh.obj) vertices, $(grep -c '^f ' mesh.obj) faces"
  grep '^v ' mesh.obj | paste -d ' ' - grid.txt | awk '{
      i = NR - 1; r = int(i / 41); c = i % 41
      # heightScale 1, exaggeration 0.5: y = height / 2
      if ($2 != 15 - r || $4 != c - 20 || $3 != $5 / 2) { print "vertex " i ": " $0; bad = 1 }
    } END { exit bad }' || fail "mesh.obj vertices are not at the grid's positions"
  grep '^f ' mesh.obj | awk '{ for (k = 2; k <= 4; k++) if ($k < 1 || $k > 1271) bad = 1 } END { exit bad }' ||
    fail "mesh.obj has a face outside its vertices"
  # The preview's default exaggeration: the side / 1024.
  ok export m default.obj; has "exaggeration 0.0390625"
  # --format for any name; a name that says nothing needs it.
  ok export m heights.bin --format raw
  cmp -s heights.bin grid.r16 || fail "heights.bin differs from grid.r16"
  ok export m mesh.txt -f obj; has "Wavefront OBJ"
  expect_error 2 "heights.dat: has no extension that names a format" export m heights.dat
  expect_error 2 "--offset 254: makes the lowest height -255 negative (use at least 255)" \
    export m x.r16 --offset 254
  expect_error 2 "--offset 65281: takes the highest height 255 past 65535 (use at most 65280)" \
    export m x.r16 --offset 65281
  expect_error 2 "--offset: applies to raw exports only" export m x.png --offset 3
  expect_error 2 "--exaggeration: applies to OBJ exports only" export m x.r16 -e 2
  expect_error 2 "--exaggeration: must be a positive number" export m x.obj -e 0
  expect_error 2 "--cells: applies to raw and PNG exports only" export m x.obj --cells
  expect_error 2 "--format: tif not in" export m x.tif --format tif
  expect_error 1 "nowhere: no such map folder" export nowhere x.r16
  mkdir folder.r16
  expect_error 1 "folder.r16: is a folder, not replaced" export m folder.r16
  [ ! -e x.r16 ] && [ ! -e x.png ] && [ ! -e x.obj ] || fail "a refused export wrote a file"
  no_leftovers
  ;;
wrap)
  # The steps of low_map, one by one.
  probe ramp ramp.png 40 30 || fail "no ramp.png"
  ok import ramp.png m --height-range 512 --sea-level 100
  ok info m; has "out of range  0 samples below 0, 0 at or above 512"
  has "inverting     would wrap the levels of 0 cells"
  ok invert m --out ok
  [ -z "$err" ] || fail "an invert that wraps nothing warned: $err"
  sed -i 's/"heightRange": 512/"heightRange": 256/' m/map.json
  ok info m; has "out of range  0 samples below 0, 671 at or above 256"
  has "inverting     would wrap the levels of 600 cells"
  ok info m --json
  for field in '"samplesBelowZero": 0' '"samplesAtOrAboveHeightRange": 671' \
               '"cellsWrappedByInversion": 600'; do has "$field"; done
  # The 600 cells at or above the range invert below 0 and wrap.
  ok invert m; has "wrote m"
  [[ $err == "qzmap: warning: the levels of 600 of 1200 cells wrapped"* ]] || fail "invert's warning: '$err'"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "the warning is not one line: $err"
  ok info m; has "out of range  671 samples below 0, 0 at or above 256"
  has "heights       -255 .. 255"
  # A generated map: the census agrees with its heights, the warning with info.
  ok generate g --size 512
  ok info g --json
  below=$(jq .samplesBelowZero <<<"$out") above=$(jq .samplesAtOrAboveHeightRange <<<"$out")
  wraps=$(jq .cellsWrappedByInversion <<<"$out")
  [ "$below" = "$(probe pixels g/heights.png | awk '$1 < 32768' | wc -l)" ] || fail "below 0: $below"
  [ "$above" = "$(probe pixels g/heights.png | awk '$1 >= 32768 + 512' | wc -l)" ] || fail "at or above: $above"
  ok invert g
  if [ "$wraps" -eq 0 ]; then [ -z "$err" ] || fail "warned of no wrap: $err"
  else [[ $err == *"the levels of $wraps of 262144 cells wrapped"* ]] || fail "$wraps wraps, warned '$err'"; fi
  no_leftovers
  ;;
version)
  ok --version
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 2 ] || fail "--version: $out"
  [[ $out =~ ^qzmap\ ([0-9]+\.[0-9]+\.[0-9]+)$'\n'QZRandomMapFuncs\ ([0-9.]+)\ \((.+)\)$ ]] ||
    fail "--version: $out"
  tool=${BASH_REMATCH[1]} library=${BASH_REMATCH[2]} file=${BASH_REMATCH[3]}
  # One project, one version; the DLL's resource has a fourth part.
  [[ $library == "$tool" || $library == "$tool.0" ]] || fail "tool $tool, library $library"
  [[ $file == *QZRandomMapFuncs* ]] || fail "the library's file: $file"
  # info --json: one object with the facts of the text.
  ok generate g --size 256 --sea-level 128
  ok info g; text=$out
  ok info g --json
  jq -e 'type == "object"' <<<"$out" >/dev/null || fail "info --json is not one JSON object: $out"
  [ "$(jq -r '.map, .rows, .cols, .heightRange, .seaLevel, .cells' <<<"$out" | paste -sd ' ')" = \
    "g 256 256 256 128 65536" ] || fail "info --json: $out"
  [ "$(jq '.levelHistogram | add' <<<"$out")" = 65536 ] || fail "histogram: $out"
  [[ $text == *"heights       $(jq .lowestHeight <<<"$out") .. $(jq .highestHeight <<<"$out")"* ]] ||
    fail "the JSON heights differ from the text's"
  [[ $text == *"($(jq .landCells <<<"$out") of 65536 cells)"* ]] || fail "the JSON land differs"
  ;;
seed)
  # Without --seed the tool records the second the library's clock gave
  # the generation; that seed makes the same map again, file for file.
  for attempt in 1 2 3; do
    ok generate g --size 256 --sea-level 90
    grep -q '"seed"' g/map.json && break
    has "so its seed is not known"  # the second changed during the call
  done
  seed=$(sed -n 's/.*"seed": *\([0-9]*\).*/\1/p' g/map.json)
  [ -n "$seed" ] || fail "no seed in g/map.json: $(cat g/map.json)"
  has "seed $seed"
  ok generate again --size 256 --sea-level 90 --seed "$seed"
  has "seed $seed"
  same_map g again || fail "generate --seed $seed did not make g again"
  ok generate other --size 256 --sea-level 90 --seed $(( (seed + 1) % 4294967296 ))
  differ g/heights.png other/heights.png
  ok generate top --size 256 --seed 4294967295
  grep -q '"seed": 4294967295' top/map.json || fail "top/map.json: $(cat top/map.json)"
  # Edits keep the seed of the generation the map began as; an imported
  # map has none, and a map.json without one (an older map) still reads.
  ok invert g --out inverted
  grep -q "\"seed\": $seed" inverted/map.json || fail "inverted/map.json: $(cat inverted/map.json)"
  ok import g/levels.png imported
  ! grep -q '"seed"' imported/map.json || fail "an imported map has a seed: $(cat imported/map.json)"
  # info names the seed, or that there is none.
  ok info inverted
  has "seed          $seed"
  ok info --json inverted
  [ "$(jq .seed <<<"$out")" = "$seed" ] || fail "info --json seed: $out"
  ok info --json imported
  [ "$(jq .seed <<<"$out")" = null ] || fail "info --json of an imported map: $out"
  ok info imported
  has "seed          none recorded"
  cp -r g older
  printf '{"rows": 256, "cols": 256, "heightRange": 256, "seaLevel": 90}\n' >older/map.json
  ok info older
  ok sea older --level 100
  ! grep -q '"seed"' older/map.json || fail "older/map.json gained a seed: $(cat older/map.json)"
  cp -r g bad
  for value in -1 4294967296 '"12"' 1.5 null; do
    printf '{"rows": 256, "cols": 256, "heightRange": 256, "seaLevel": 90, "seed": %s}\n' \
      "$value" >bad/map.json
    expect_error 1 'map.json: "seed"' info bad
  done
  for value in -1 4294967296 12x "" 0x10 " 7"; do
    expect_error 2 "--seed" generate n --size 256 --seed "$value"
  done
  [ ! -e n ] || fail "a refused generate left n behind"
  no_leftovers
  ;;
seed-fixture)
  # A map generated by an earlier build, through QZGenRandom and its clock:
  # its map.json and the digests of its four files. --seed makes it again.
  fixture=$(dirname "$0")/fixtures/seed-256
  field() { sed -n "s/.*\"$1\": *\([0-9]*\).*/\1/p" "$fixture/map.json"; }
  ok generate m --size "$(field rows)" --sea-level "$(field seaLevel)" --seed "$(field seed)"
  cmp -s m/map.json "$fixture/map.json" || fail "m/map.json differs: $(cat m/map.json)"
  (cd m && sha256sum --quiet -c "$fixture/files.sha256") || fail "the map differs from the fixture"
  ;;
camera)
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
  expect_error 2 "--azimuth: is out of range -360..360 degrees" preview g p.png --azimuth 400
  expect_error 2 "--elevation: is out of range 0..90 degrees" preview g p.png --elevation -1
  expect_error 2 "--elevation: is out of range 0..90 degrees" preview g p.png --elevation 90.5
  expect_error 2 "--fov: is out of range 1..120 degrees" preview g p.png --fov 0
  expect_error 2 "--fov: is out of range 1..120 degrees" preview g p.png --fov 121
  expect_error 2 "--fov: is out of range" preview g p.png --fov nan
  expect_error 2 "excludes" preview g p.png --top --elevation 30
  expect_error 2 "excludes" preview g p.png --fov 20 --top
  expect_error 2 "--exaggeration: must be a positive number" preview g p.png --exaggeration inf
  # A map one row high is a wall along its columns, without thickness:
  # seen edge-on nothing shows, and no picture is written.
  probe ramp row.png 40 1 || fail "no row.png"
  ok import row.png one-row
  ok preview one-row p.png --width 64 --height 48
  rm p.png
  expect_error 1 "covers no pixel" preview one-row p.png --width 64 --height 48 --azimuth 90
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
  done
  [ ! -e p.png ] || fail "an empty picture was written"
  no_leftovers
  ;;
*)
  fail "unknown case"
  ;;
esac

[ "$failures" -eq 0 ] && echo "PASS [$case_name]"
exit $((failures > 0))
