# Where outputs (exports, pictures, --out and the maps generate and import
# make) may go, and how they are written: never onto a map, through links,
# to streams as streams, keeping an existing file's mode, owner and links.
wine=${runner:+yes}
small_map m
cp -a m before
probe ramp pic.png 40 30 || fail "no pic.png"
ln -s m/heights.png to-heights.png
mkdir -p deep && ln -s ../m deep/map-link
unchanged() {  # the map m as it was, and nothing left behind
  same_map m before || fail "$1: changed the map m"
  [ -z "$(ls -A m | grep -v -x -e map.json -e heights.png -e levels.png -e land.png)" ] ||
    fail "$1: left in m: $(ls -A m)"
  no_leftovers
}

# No output lands on a map's own files, its own names or the folder itself,
# as typed or through links; each is refused before anything is read.
while IFS='|' read -r text args; do
  [ -z "$text" ] && continue
  # shellcheck disable=SC2086
  expect_error 1 "$text" $args
  unchanged "$args"
done <<'EOF'
m/heights.png: is the heights.png of the map m; qzmap writes it only as part of that map|export m m/heights.png
m/map.json: is the map.json of the map m|export m m/map.json -f raw
m/levels.png: is the levels.png of the map m|preview m m/levels.png -W 16 -H 16
m/land.png: is the land.png of the map m|preview m m/land.png -W 16 -H 16
m/levels.png: is the levels.png of the map m|export m m/levels.png --cells
m/.qzmap-commit: is inside .qzmap-commit, a name qzmap keeps for its own use|export m m/.qzmap-commit -f raw
m/.qzmap-new: is inside .qzmap-new|export m m/.qzmap-new -f raw
m/.qzmap-lock: is inside .qzmap-lock|export m m/.qzmap-lock -f raw
m/.qzmap-new/x.r16: is inside .qzmap-new|export m m/.qzmap-new/x.r16
m: is a map folder, not replaced|export m m -f raw
m/: is a map folder, not replaced|preview m m/ -W 16 -H 16
to-heights.png: leads to |export m to-heights.png
which is the heights.png of the map|export m to-heights.png
is the land.png of the map|preview m deep/map-link/land.png -W 16 -H 16
m/levels.png: is the levels.png of the map m|invert m -o m/levels.png
m/.qzmap-new: is inside .qzmap-new|invert m -o m/.qzmap-new
m/.qzmap-commit/x: is inside .qzmap-commit|generate m/.qzmap-commit/x --size 256
m/.qzmap-new: is inside .qzmap-new|import pic.png m/.qzmap-new
step 2 (preview): m/heights.png: is the heights.png of the map m|run m invert preview m/heights.png
step 1 (preview): n/levels.png: is the levels.png of the map n|run m -o n preview n/levels.png
step 2 (preview): n: is a map folder, not replaced|run m -o n flip preview n
EOF
[ ! -e n ] || fail "a refused run made its --out"
# Another name (a hard link) of a map's file is that file.
ln m/heights.png hard-heights.png
expect_error 1 "hard-heights.png: is the heights.png of the map m under another name" \
  export m hard-heights.png
unchanged "export over a hard link of heights.png"
rm hard-heights.png

# An existing map is replaced only with --force, whoever writes it.
small_map m2
cp -a m2 m2-before
# (@ stands where --force goes: run takes its options before the steps.)
for cmd in "import pic.png m2 @" "invert m -o m2 @" "sea m --level 3 -o m2 @" "run m -o m2 @ flip"; do
  # shellcheck disable=SC2086
  expect_error 1 "m2: is a map already; not replaced (give --force to replace it)" ${cmd/@/}
  same_map m2 m2-before || fail "$cmd: replaced m2 without --force"
  # shellcheck disable=SC2086
  ok ${cmd/@/--force}
  same_map m2 m2-before && fail "$cmd --force: did not replace m2"
  rm -rf m2-before && cp -a m2 m2-before
done
# An edit's --out that is its own map is the edit in place, --force or not.
ok flip m2 -o m2
expect_error 2 "--force requires --out" flip m2 --force

# A missing folder is made only with --parents.
while IFS='|' read -r made args; do
  [ -z "$made" ] && continue
  # shellcheck disable=SC2086
  expect_error 1 "does not exist (give --parents to make it)" $args
  [ ! -e "$made" ] || fail "$args: made $made without --parents"
  # shellcheck disable=SC2086
  ok $args --parents
  [ -e "$made" ] || fail "$args --parents: made no $made"
done <<'EOF'
a1/b/x.r16|export m a1/b/x.r16
a2/b/p.png|preview m a2/b/p.png -W 16 -H 16
a3/b/map|generate a3/b/map --size 256
a4/b/map|import pic.png a4/b/map
a5/b/map|invert m -o a5/b/map
a6/b/p.png|run m preview a6/b/p.png -W 16 -H 16
EOF

# A picture or export named for a format it is not in is refused.
while IFS='|' read -r text args; do
  [ -z "$text" ] && continue
  # shellcheck disable=SC2086
  expect_error 2 "$text" $args
done <<'EOF'
out.jpg: is not named as a PNG; preview writes PNG pictures only|preview m out.jpg
out.JPEG: is not named as a PNG|preview m out.JPEG
step 1 (preview): out.bmp: is not named as a PNG|run m preview out.bmp
x.jpg: is named as a jpg file; export writes .r16 or .raw, .png, .obj and .glb|export m x.jpg
x.png: is named as a png file, but --format asks for raw|export m x.png -f raw
x.obj: is named as a obj file, but --format asks for png|export m x.obj --format png
EOF
ls out.* x.* 2>/dev/null && fail "a refused output was written"
ok preview m noextension -W 16 -H 16
[ "$(probe size noextension)" = "16 16 3 8" ] || fail "noextension is no 16 x 16 PNG"

# The reference bytes of the raw export, written to a plain new file.
ok export m ref.r16
ok preview m ref.png -W 16 -H 16

# Links are written through: the target gets the bytes, the link stays.
mkdir -p outside sub
echo old >outside/target.r16
ln -s ../outside/target.r16 sub/rel.r16   # relative, from a subfolder
ln -s "$PWD/outside/target.r16" abs.r16   # absolute
ln -s abs.r16 chain.r16                   # a link to a link
for link in sub/rel.r16 abs.r16 chain.r16; do
  echo old >outside/target.r16
  ok export m "$link"; has "wrote $link"
  [ -L "$link" ] || fail "$link is no longer a link"
  cmp -s outside/target.r16 ref.r16 || fail "$link: the target does not hold the export"
done
ln -s outside/target.png pic-link.png
ok preview m pic-link.png -W 16 -H 16
[ -L pic-link.png ] && same outside/target.png ref.png
if [ -z "$wine" ]; then
  # A link to nothing yet: its target is made. (Windows programs see no link
  # there under Wine, so there it is replaced like a missing file.)
  ln -s outside/later.r16 dangling.r16
  ok export m dangling.r16
  [ -L dangling.r16 ] && cmp -s outside/later.r16 ref.r16 || fail "dangling.r16 was not written through"
fi
no_leftovers

# Streams: "-" is the standard output, with the report on stderr; devices
# and pipes are written as they are, never replaced.
qz_bytes() {  # qz_bytes FILE ARGS...: as qz, with the bytes of stdout in FILE as they came
  local file=$1
  shift
  $limit "${tool_env[@]}" $runner "$qzmap" "$@" >"$file" 2>stderr.txt
  rc=$?
  err=$(tr -d '\r' <stderr.txt)
}
qz_bytes from-stdout.r16 export m - -f raw
[ "$rc" -eq 0 ] && cmp -s from-stdout.r16 ref.r16 || fail "export to - exited $rc or wrote other bytes"
[[ $err == "wrote - (raw 16-bit"* ]] || fail "export to -: stderr '$err'"
qz_bytes from-stdout.png preview m - -W 16 -H 16
[ "$rc" -eq 0 ] && same from-stdout.png ref.png
expect_error 2 "step 2 (preview): -: the standard output takes one picture a run" \
  run m preview - preview -
if [ -n "$wine" ]; then
  ok export m NUL -f raw
else
  ok export m /dev/null -f raw
  [ -c /dev/null ] || fail "/dev/null is no longer a device"
  qz_bytes from-dev-stdout.r16 export m /dev/stdout -f raw
  [ "$rc" -eq 0 ] && cmp -s from-dev-stdout.r16 ref.r16 && [ -L /dev/stdout ] ||
    fail "export to /dev/stdout exited $rc, wrote other bytes or replaced the link"
  expect_error 1 "/dev/full: cannot be written: No space left on device" export m /dev/full -f raw
  mkfifo pipe.r16
  timeout 60 cat pipe.r16 >from-pipe.r16 &  # bounded, should the export never open it
  reader=$!
  ok export m pipe.r16
  wait "$reader"
  [ -p pipe.r16 ] && cmp -s from-pipe.r16 ref.r16 || fail "the FIFO was replaced or got other bytes"
fi
no_leftovers

# An existing output keeps its mode, its owner (where the system lets the
# writer give it) and its other names.
echo old >kept.r16
chmod 640 kept.r16
ln kept.r16 other-name.r16
ok export m kept.r16
cmp -s kept.r16 ref.r16 && cmp -s other-name.r16 ref.r16 || fail "a hard-linked output was not rewritten in place"
[ "$(stat -c %h kept.r16)" = 2 ] || fail "kept.r16 lost its other name"
echo old >mode.r16 && chmod 640 mode.r16
ok export m mode.r16
[ -n "$wine" ] || [ "$(stat -c %a mode.r16)" = 640 ] || fail "mode.r16: mode $(stat -c %a mode.r16)"
[ -n "$wine" ] || [ "$(stat -c %a kept.r16)" = 640 ] || fail "kept.r16: mode $(stat -c %a kept.r16)"
if [ -z "$wine" ] && [ "$(id -u)" = 0 ]; then
  echo old >owned.r16 && chown 1234:2345 owned.r16
  ok export m owned.r16
  [ "$(stat -c %u:%g owned.r16)" = 1234:2345 ] || fail "owned.r16: owner $(stat -c %u:%g owned.r16)"
fi
# A read-only output is not replaced (root, whom permissions do not stop,
# natively may): the step runs as a user they stop, in a folder that user
# may write, so only the check keeps the file.
mkdir locked && echo old >locked/out.r16 && echo old >locked/out.png && give_unprivileged locked &&
  chmod 444 locked/out.r16 locked/out.png
unprivileged expect_error 1 "locked/out.r16: is read-only; not replaced" export m locked/out.r16
unprivileged expect_error 1 "locked/out.png: is read-only; not replaced" preview m locked/out.png --width 16 --height 16
for f in out.r16 out.png; do [ "$(cat locked/$f)" = old ] || fail "locked/$f was replaced"; done
unprivileged ok export m locked/new.r16  # the user may write there
no_leftovers

# Names with control characters are printed escaped, on one line (Windows
# refuses such a name as invalid; natively its folder is missing).
expect_error 1 'new\nline/p.png: ' preview m "$(printf 'new\nline/p.png')" -W 16 -H 16
[ -n "$wine" ] || [[ $err == *'cannot be written: its folder new\nline does not exist'* ]] ||
  fail "the name with a newline: $err"
if [ -z "$wine" ]; then
  ok export m "$(printf 'tab\there.r16')"
  [ "$out" = "$(printf '%s' 'wrote tab\there.r16 (')${out#*(}" ] || fail "the name was not escaped: $out"
  [ -f "$(printf 'tab\there.r16')" ] || fail "the file with a tab in its name is missing"
fi
