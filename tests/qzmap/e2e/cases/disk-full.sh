mount_tmpfs disk size=400k || skip "cannot mount a small tmpfs here (needs root)"
ok generate disk/m --size 256
add_others disk/m
cp -a disk/m before
# The disk filled to its last block: an edit writes only what changes (sea
# just land.png and map.json), so nothing smaller would stop every one.
dd if=/dev/zero of=disk/filler bs=4k 2>/dev/null
for cmd in "invert disk/m" "sea disk/m --level 3" "generate disk/m --size 256 --seed 1 --force" \
           "preview disk/m disk/big.png --width 1024 --height 1024"; do
  expect_error 1 "" $cmd
  [[ $err == *"No space left on device"* || $err == *"Disk full"* ]] ||
    fail "$cmd: the error lacks the system's reason: $err"
  [[ $err != *".tmp-"* && $err != *".qzmap-"* ]] || fail "$cmd: the error names a temporary file: $err"
  same_map disk/m before || fail "$cmd: the map changed"
  [ "$(others disk/m)" = "$(others before)" ] || fail "$cmd: other files changed"
done
# A new map that does not fit leaves no folder behind, and the error names
# it as typed, never the folder it is made in beside it.
for cmd in "generate disk/new --size 256" "import disk/m/levels.png disk/new"; do
  expect_error 1 "qzmap: disk/new: cannot be made: " $cmd
  [[ $err != *".qzmap-"* ]] || fail "$cmd: the error names the staging folder: $err"
  [[ $err == *"No space left on device"* || $err == *"Disk full"* ]] ||
    fail "$cmd: the error lacks the system's reason: $err"
  [ -z "$(ls -A disk | grep -v -x -e m -e filler -e lost+found)" ] || fail "$cmd left: $(ls -A disk)"
done
ok info disk/m
no_leftovers
