# What the messages of a failing or idle command name: what was typed and
# the reason, never the tool's own staging and temporary names.
ok generate m --size 256 --seed 5
cp -a m before
sep=/; [ -z "$runner" ] || sep='\'  # the Win32 tool joins a map's files with \
no_temporary_names() {
  [[ $err != *".qzmap-"* && $err != *".tmp-"* ]] || fail "the error names a temporary name: $err"
}

# A folder its user may not write (as nobody natively: permissions do not
# stop root; Wine runs as root, so there they do not apply).
if [ -z "$runner" ]; then
  mkdir rm shut && cp m/* rm/ && give_unprivileged rm shut && chmod 555 rm shut
  for edit in "flip rm" "sea rm --level 3" "run rm invert" "generate rm --size 256 --force"; do
    # shellcheck disable=SC2086
    unprivileged expect_error 1 "rm: cannot be changed: its folder is not writable (Permission denied)" $edit
    no_temporary_names
  done
  for made in "generate shut/new --size 256" "import m/levels.png shut/new" "flip m --out shut/new"; do
    # shellcheck disable=SC2086
    unprivileged expect_error 1 "shut/new: cannot be made: its folder shut is not writable (Permission denied)" $made
    no_temporary_names
  done
  chmod 755 rm shut
  same_map rm m || fail "rm changed"
fi

# Names as long as the file system takes (255 bytes), for maps, --out and
# outputs, new and replaced; the staging names beside them are shorter.
long=$(printf 'n%.0s' {1..255})
wide=$(printf 'é%.0s' {1..127})x  # 255 bytes: a short staging name cuts between characters
for name in "$long" "$wide"; do
  ok generate "$name" --size 256
  ok flip "$name"
  ok sea "$name" --level 3
  ok flip m --out "$name" --force
  rm -rf "$name"
  ok flip m --out "$name"
  cmp -s "$name/heights.png" m/heights.png && fail "--out wrote no flipped map"
  rm -rf "$name"
done
for ext in png r16; do
  file=${long:0:251}.$ext
  for kind in new replaced; do
    if [ $ext = png ]; then ok preview m "$file" --width 16 --height 16; else ok export m "$file"; fi
    [ -s "$file" ] || fail "the $kind $file is not there"
  done
  rm -f "$file"
done
# One byte more than the file system takes: its reason, for the name typed.
expect_error 1 "${long}n: cannot be made: " generate "${long}n" --size 256
no_temporary_names
[ -z "$runner" ] && [[ $err != *"File name too long"* ]] && fail "no reason: $err"
no_leftovers

# An edit that changes no byte says so, writes nothing, and succeeds.
stamps() { stat -c '%n %i %Y' m/*; }
before_stamps=$(stamps)
ok sea m --level 128
[ "$out" = "m: unchanged (sea level already 128)" ] || fail "sea at its own level: $out"
ok run m sea --level 128
[ "$out" = "m: unchanged (sea, the same map)" ] || fail "run sea at its own level: $out"
[ "$(stamps)" = "$before_stamps" ] || fail "an unchanged edit wrote: $(stamps)"

# A name ending in a separator names a folder: never a file without it.
mkdir afolder && echo kept >afile
while IFS='|' read -r text cmd; do
  # shellcheck disable=SC2086
  expect_error 1 "$text" $cmd
done <<'TABLE'
nodir/: ends in a separator, which names a folder, and is none (name the file without it)|export m nodir/ -f raw
nodir/: ends in a separator, which names a folder, and is none|preview m nodir/ --width 16 --height 16
afile/: ends in a separator, which names a folder, and is none|export m afile/ -f raw
afolder/: is a folder, not replaced|export m afolder/ -f raw
TABLE
[ ! -e nodir ] || fail "a file nodir was written"
[ "$(cat afile)" = kept ] || fail "afile was replaced"
ok generate slash/ --size 256  # a map is a folder: its name may end so
[ -f slash/map.json ] || fail "slash/ made no map"

# A folder that holds no map.json is no map, whatever else it holds.
mkdir exist empty && echo hi >exist/a.txt
for cmd in "info exist" "sea exist --level 3" "flip exist" "preview exist p.png" "export exist x.r16" "view exist"; do
  # shellcheck disable=SC2086
  expect_error 1 "qzmap: exist: is not a map (it has no map.json)" $cmd
done
expect_error 1 "empty: is not a map (it has no map.json)" info empty

# A land mask at odds with the sea level names the command that remakes it.
for name in bad "bad map"; do
  cp -a m "$name" && cp m/levels.png "$name/land.png"
  quoted=$([ "$name" = bad ] && echo bad || echo "'bad map'")
  expect_error 1 "; qzmap sea $quoted -l 128 makes it again from the levels" info "$name"
  ok sea "$name" -l 128
  ok info "$name"
done

# PNGs broken in transfer or cut short are told as damaged PNGs.
head -c 8 m/levels.png >signature.png
head -c 20 m/levels.png >cut.png
sed 's/\r$//' m/levels.png >lf.png      # CR LF to LF, as a text-mode download
sed 's/$/\r/' m/levels.png >crlf.png    # LF to CR LF, as a text-mode upload
{ printf '\x09'; tail -c +2 m/levels.png; } >seven.png
while IFS='|' read -r file why; do
  expect_error 1 "$file: is a damaged PNG ($why" import "$file" x
  cp -a m as-map && cp "$file" as-map/levels.png
  expect_error 1 "as-map${sep}levels.png: is a damaged PNG ($why" info as-map
  rm -rf as-map
done <<'TABLE'
signature.png|it ends after its signature)
cut.png|it ends within its header)
lf.png|its line ends were changed, as a transfer in text mode does
crlf.png|its line ends were changed, as a transfer in text mode does
seven.png|its first byte lost its top bit, as a transfer over 7 bits does
TABLE

# Sizes that round alike are given in bytes: a raw file one sample too large.
truncate -s $((2 * 4097 * 4097 + 2)) big.r16
expect_error 1 "big.r16: is 33570820 bytes, more than a raw height file can be (at most 33570818 bytes)" import big.r16 x
[ ! -e x ] || fail "a refused import made x"
same_map m before || fail "m changed"
no_leftovers
