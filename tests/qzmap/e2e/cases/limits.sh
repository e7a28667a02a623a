# Every size limit of the tool at the limit and one past it: the first is
# taken (or fails for another reason, later), the second is refused with
# the limit named.
ok generate g --size 256 --seed 3
# refused STATUS TEXT ARGS...: one past a limit.
refused() { expect_error "$@"; }
# taken TEXT ARGS...: at a limit; TEXT, the refusal one past it, is absent.
taken() {
  local text=$1
  shift
  qz "$@"
  [[ $err != *"$text"* ]] || fail "qzmap $* is refused at the limit: $err"
}
# padded DIR FILE BYTES: g copied to DIR with FILE padded to BYTES (map.json
# with blanks, a picture with zeros after its end).
padded() {
  rm -rf "$1" && cp -a g "$1"
  if [ "$2" = map.json ]; then
    head -c $(($3 - $(stat -c %s g/map.json))) /dev/zero | tr '\0' ' ' >>"$1/map.json"
  else
    truncate -s "$3" "$1/$2"
  fi
  [ "$(stat -c %s "$1/$2")" -eq "$3" ] || fail "$1/$2 is not $3 bytes"
}
# with_json DIR KEY VALUE: g copied to DIR with one value of map.json changed.
with_json() {
  rm -rf "$1" && cp -a g "$1"
  jq -c ".$2 = $3" g/map.json >"$1/map.json"
}

# map.json: at most 64 KiB.
padded j0 map.json 65536; ok info j0
padded j1 map.json 65537
refused 1 "map.json: is 65537 bytes, more than a map description can be (at most 65536 bytes)" info j1
# A map's picture: at most 9 bytes a pixel and 1 MiB, 1,638,400 bytes at 256 x 256.
padded p0 levels.png 1638400; ok info p0
padded p1 levels.png 1638401
refused 1 "levels.png: is 1638401 bytes, more than a 256 x 256 picture can be (at most 1638400 bytes)" info p1
# A picture's header may claim at most 4097 x 4097 pixels.
be32() {  # be32 N: N as four big-endian bytes, with the shell's own printf
  printf "$(printf '\\x%02x' $(($1 >> 24 & 255)) $(($1 >> 16 & 255)) $(($1 >> 8 & 255)) $(($1 & 255)))"
}
png_header() {  # png_header FILE W H: a PNG's signature and IHDR claiming W x H
  printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR' >"$1"
  be32 "$2" >>"$1"; be32 "$3" >>"$1"
  printf '\x08\0\0\0\0\0\0\0\0' >>"$1"
}
png_header claim0.png 4097 4097
taken "more than any map needs" import claim0.png c0
[ "$rc" -eq 1 ] || fail "import of a bare header exited $rc"
png_header claim1.png 4097 4098
refused 1 "claim1.png: is 4097 x 4098 pixels, more than any map needs" import claim1.png c1
# A map's side: 4096 cells at most, in a picture to import and in map.json.
for size in "4096 1" "1 4096"; do
  probe fill side.png $size 200 || fail "no picture of $size pixels"
  ok import side.png "side-${size/ /x}"
done
probe fill wide.png 4097 1 200 && refused 1 "wide.png: width 4097" import wide.png w
probe fill tall.png 1 4097 200 && refused 1 "tall.png: height 4097" import tall.png t
for key in rows cols; do
  with_json s0 $key 4096
  taken "is 4096, not in" info s0
  [[ $err == *"asks for"* ]] || fail "map.json with $key 4096: $err"
  with_json s1 $key 4097
  refused 1 "map.json: \"$key\" is 4097, not in 1..4096" info s1
done
ok generate big --size 4096 --seed 1
refused 2 "--size 8192" generate big2 --size 8192
# The height range: 256 .. 32768, in map.json and for import.
for value in 256 32768; do
  with_json h0 heightRange $value; ok info h0
  ok import g/levels.png "i$value" --height-range $value
done
for value in 255 32769; do
  with_json h1 heightRange $value
  refused 1 "map.json: \"heightRange\" is $value, not in 256..32768" info h1
  refused 2 "--height-range $value: is out of range 256..32768" import g/levels.png i1 --height-range $value
done
# The sea level: 0 .. 255.
ok sea g --level 255 --out sea255
refused 2 "--level 256: is out of range 0..255" sea g --level 256 --out sea256
with_json l1 seaLevel 256
refused 1 "map.json: \"seaLevel\" is 256, not in 0..255" info l1
ok sea g --land 100 --out land100
refused 2 "--land" sea g --land 101 --out land101
# A preview: 16 .. 4096 pixels a side.
for option in --width --height; do
  other=--height && [ $option = --height ] && other=--width
  ok preview g "p16$option.png" $option 16 $other 16
  ok preview g "p4096$option.png" $option 4096 $other 16
  for bad in 15 4097; do
    refused 2 "$option $bad: is out of range 16..4096" preview g "bad$bad.png" $option $bad
  done
done
[ "$(probe size p4096--width.png)" = "4096 16 3 8" ] || fail "p4096--width.png: $(probe size p4096--width.png)"
[ "$(probe size p4096--height.png)" = "16 4096 3 8" ] || fail "p4096--height.png: $(probe size p4096--height.png)"
for f in w t c1 i1 big2 sea256 land101; do [ ! -e $f ] || fail "a refused command left $f"; done
no_leftovers
