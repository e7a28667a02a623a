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
/dev/zero|/dev/zero: is not an image (unknown image type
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
