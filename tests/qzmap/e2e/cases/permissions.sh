# A map's files keep their permissions across every edit, and a map with a
# read-only file is not changed at all (the read-only refusal under Wine
# too, where POSIX modes are not the tool's to keep).
ok generate m --size 256 --seed 3
probe ramp ramp.png 40 30 || fail "no ramp.png"
modes=(600 640 604 660)  # map.json heights.png levels.png land.png: each its own
stat_all() { (cd "$1" && stat -c '%n %a %u:%g' "${map_files[@]}"); }
inodes() { (cd "$1" && stat -c %i "${map_files[@]}"); }
if [ -z "$runner" ]; then
  owned=$([ "$(id -u)" -eq 0 ] && echo 1234:2345)  # another owner only root may give
  edits=("sea p --level 90" "flip p" "invert p" "run p invert sea --level 3 flip"
         "generate p --size 256 --seed 7 --force" "import ramp.png p --force")
  for edit in "${edits[@]}"; do
    rm -rf p && cp -a m p
    for i in 0 1 2 3; do chmod "${modes[i]}" "p/${map_files[i]}"; done
    [ -n "$owned" ] && chown "$owned" p/*
    before=$(stat_all p) old=$(inodes p)
    # shellcheck disable=SC2086
    ok $edit
    [ "$(inodes p)" != "$old" ] || fail "$edit: wrote no file"
    [ "$(stat_all p)" = "$before" ] || fail "$edit: permissions changed: $(stat_all p) (was: $before)"
  done
  # The new files are made with no more than the old mode from the start:
  # no instant gives the group (root's, before the owner is set) or others
  # what the old files kept from them.
  strace -o /dev/null true 2>/dev/null || fail "strace is missing (scripts/setup.sh installs it)"
  rm -rf p && cp -a m p && chmod 640 p/* && { [ -z "$owned" ] || chown "$owned" p/*; }
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -qq -e trace=openat,open,creat \
    -o flip.trace "${tool_env[@]}" "$qzmap" flip "$PWD/p" >stdout.txt 2>stderr.txt || fail "flip under strace: $(cat stderr.txt)"
  made=$(grep -E '\.qzmap-new/[^"]*", [^)]*O_CREAT' flip.trace)
  # flip changes the three pictures, not map.json.
  [ "$(wc -l <<<"$made")" -eq 3 ] || fail "flip made not three staged files: $made"
  while IFS= read -r line; do
    mode=${line##*O_CREAT*, }
    mode=${mode%%)*}
    ((mode & 077)) && fail "a staged file is made with mode $mode, more than its owner's: $line"
  done <<<"$made"
  [ "$(stat_all p)" = "$(cd p && for f in "${map_files[@]}"; do echo "$f 640 $(stat -c %u:%g "$f")"; done)" ] ||
    fail "flip: $(stat_all p)"
fi

# A map with a read-only file, edited by a user whom the mode stops (root
# is not, natively: the step runs as nobody), is refused before anything
# is written; the folder is writable, so only the check stops the edit.
sep=/; [ -z "$runner" ] || sep='\'  # the Win32 tool joins a map's files with \
rm -rf r && cp -a m r && give_unprivileged r && chmod 444 r/heights.png
cp -a r before
for edit in "sea r --level 90" "flip r" "invert r" "run r flip" "generate r --size 256 --seed 7 --force"; do
  # shellcheck disable=SC2086
  unprivileged expect_error 1 "r${sep}heights.png: is read-only; the map is not changed" $edit
  same_map r before || fail "$edit: the map changed"
  no_leftovers
done
# Any one of the four read-only is enough, whichever files the edit writes.
chmod 644 r/heights.png
for f in "${map_files[@]}"; do
  chmod 444 "r/$f"
  unprivileged expect_error 1 "r$sep$f: is read-only; the map is not changed" sea r --level 90
  same_map r before || fail "sea with $f read-only: the map changed"
  chmod 644 "r/$f"
done
chmod 444 r/heights.png
# An edit that changes nothing writes nothing and is not refused.
unprivileged ok sea r --level 128
[ "$out" = "r: unchanged (sea level already 128)" ] || fail "sea at its own level: $out"
# Made writable again, the same user edits it.
chmod 644 r/heights.png
unprivileged ok flip r
differ r/heights.png before/heights.png
no_leftovers
