ok generate rw/m --size 256 --parents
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
for cmd in "invert ro/m" "sea ro/m --level 3" "generate ro/m --size 256 --seed 1 --force" "generate ro/new --size 256" \
           "preview rw/m ro/p.png --width 16 --height 16"; do
  expect_error 1 "" $cmd
  [[ $err =~ Read-only\ file\ system|Permission\ denied|write\ protected|Access\ denied ]] ||
    fail "$cmd: the error lacks the system's reason: $err"
done
# An edit that changes nothing writes nothing, so it succeeds even here.
ok sea ro/m --level 128
[ "$out" = "ro/m: unchanged (sea level already 128)" ] || fail "sea at its own level: $out"
same_map ro/m before || fail "the read-only map changed"
chmod -R u+w ro 2>/dev/null
