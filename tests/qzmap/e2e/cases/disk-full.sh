mount_tmpfs disk size=160k || skip "cannot mount a small tmpfs here (needs root)"
# A 256 map takes about 92 KiB: one fits, a second copy being written does not.
ok generate disk/m --size 256
add_others disk/m
cp -a disk/m before
for cmd in "invert disk/m" "sea disk/m --level 3" "generate disk/m --size 256 --force" \
           "preview disk/m disk/big.png --width 1024 --height 1024"; do
  expect_error 1 "" $cmd
  [[ $err == *"No space left on device"* || $err == *"Disk full"* ]] ||
    fail "$cmd: the error lacks the system's reason: $err"
  [[ $err != *".tmp-"* ]] || fail "$cmd: the error names a temporary file: $err"
  same_map disk/m before || fail "$cmd: the map changed"
  [ "$(others disk/m)" = "$(others before)" ] || fail "$cmd: other files changed"
done
ok info disk/m
no_leftovers
