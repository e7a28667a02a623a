# The glb export at its size limit, 2048 x 2048 cells: written in pieces,
# with only the map, its texels and their PNG in memory, never the mesh (a
# file of 120 MB), in at most half the OBJ's bytes. One cell more is
# refused from map.json alone, before the map's pictures are read.
tool_env=()  # nothing here draws, so the sanitizer build needs no Mesa preloaded
[ -n "${QZMAP_E2E_PRELOAD:-}" ] && tool_env=(env "LD_PRELOAD=${QZMAP_E2E_PRELOAD%%:*}")
ok generate m --size 2048 --seed 7
if [ -z "$runner" ] && [ -z "${QZMAP_E2E_PRELOAD:-}" ] && [ -x /usr/bin/time ]; then
  /usr/bin/time -f %M -o rss.txt "$qzmap" export m m.glb >stdout.txt 2>stderr.txt
  rc=$? out=$(cat stdout.txt) err=$(cat stderr.txt)
  # Measured: 50 MB (the map 16 MB, the texels 12, their PNG, the library).
  [ "$(tail -1 rss.txt)" -lt 90000 ] || fail "the 2048 glb export took $(tail -1 rss.txt) KiB"
else
  qz export m m.glb
fi
[ "$rc" -eq 0 ] || fail "export of the 2048 map's glb exited $rc: $err"
# 9 x 9 tiles of up to 254 x 254 cells repeat the samples they share.
has "4231249 vertices, 8388608 triangles in 81 tiles, the library's colours as a 2048 x 2048 texture"
[ "$(head -c 4 m.glb)" = glTF ] || fail "m.glb is no glTF binary"
glb=$(stat -c %s m.glb)
[ "$(od -An -tu4 -j 8 -N 4 --endian=little m.glb | tr -d ' ')" = "$glb" ] || fail "m.glb's header length"
ok export m m.obj
obj=$(stat -c %s m.obj)
[ $((2 * glb)) -le "$obj" ] || fail "m.glb is $glb bytes, more than half m.obj's $obj"
echo "2048 map: glb $glb bytes, OBJ $obj bytes"
rm -f m.glb m.obj rss.txt
[ -f wide.png ] || probe ramp wide.png 2049 2048 || fail "no wide.png"
ok import wide.png w
printf 'not a picture' >w/heights.png
expect_error 1 "w: is 2048 x 2049 cells; a glTF mesh is written for at most 2048 x 2048 cells" \
  export w w.glb
[ ! -e w.glb ] || fail "a refused glb export left w.glb"
no_leftovers
