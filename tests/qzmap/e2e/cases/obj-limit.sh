# The OBJ export at its size limit, 2048 x 2048 cells: written streamed,
# whole, with the vertices of the map's heights. One cell more is refused
# from map.json alone, before the map's pictures are read.
tool_env=()  # nothing here draws, so the sanitizer build needs no Mesa preloaded
[ -n "${QZMAP_E2E_PRELOAD:-}" ] && tool_env=(env "LD_PRELOAD=${QZMAP_E2E_PRELOAD%%:*}")
ok generate m --size 2048 --seed 7
if [ -z "$runner" ] && [ -z "${QZMAP_E2E_PRELOAD:-}" ] && [ -x /usr/bin/time ]; then
  /usr/bin/time -f %M -o rss.txt "$qzmap" export m m.obj >stdout.txt 2>stderr.txt
  rc=$? out=$(cat stdout.txt) err=$(cat stderr.txt)
  # The text is 282 MB; held whole it would be in memory at once.
  [ "$(tail -1 rss.txt)" -lt 150000 ] || fail "the 2048 OBJ export took $(tail -1 rss.txt) KiB"
else
  qz export m m.obj
fi
[ "$rc" -eq 0 ] || fail "export of the 2048 map's OBJ exited $rc: $err"
has "4198401 vertices, 8388608 triangles"
# 2 comment lines, 2049 x 2049 vertices, 2 x 2048 x 2048 faces.
[ "$(wc -l <m.obj)" -eq $((2 + 2049 * 2049 + 2 * 2048 * 2048)) ] || fail "m.obj has $(wc -l <m.obj) lines"
[ "$(grep -c '^v ' m.obj)" -eq $((2049 * 2049)) ] || fail "m.obj: wrong count of vertices"
size=$(stat -c %s m.obj)
[ "$size" -gt 250000000 ] && [ "$size" -lt 320000000 ] || fail "m.obj is $size bytes"
tail -c 1 m.obj | od -An -c | grep -q '\\n' || fail "m.obj does not end with a whole line"
[ "$(tail -1 m.obj)" = "f 4196352 4198400 4198401" ] || fail "last face: $(tail -1 m.obj)"
# Vertex (r, c) is line 3 + r * 2049 + c: x = 1024 - r, z = c - 1024 and
# y = height / 8 * 2 (heightScale 8, exaggeration 2048 / 1024), the height
# from the raw export with offset 32768.
ok export m m.r16 --offset 32768
vertex_ok() {
  local r=$1 c=$2 i sample h want got
  i=$((r * 2049 + c))
  sample=$(od -An -tu2 -j $((2 * i)) -N 2 --endian=little m.r16 | tr -d ' ')
  h=$((sample - 32768))
  want="v $((1024 - r)) $(awk -v h="$h" 'BEGIN { printf "%.17g", h / 4 }') $((c - 1024))"
  got=$(sed -n "$((3 + i))p" m.obj)
  # awk prints y with 17 digits; the OBJ writes the shortest form of the same number
  awk -v a="$got" -v b="$want" 'BEGIN { split(a, x); split(b, y);
    exit !(x[1] == y[1] && x[2] == y[2] && x[3] + 0 == y[3] + 0 && x[4] == y[4]) }' ||
    fail "vertex ($r, $c): '$got', wanted '$want'"
}
for rc_pair in "0 0" "0 2048" "2048 2048" "1024 1024" "5 1717" "2047 3"; do vertex_ok $rc_pair; done
# Every other way an output is written takes the pieces as they come too:
# the standard output, a FIFO, a file with a second name (rewritten in
# place), a link to a file not there yet. Each gives m.obj's bytes within
# the same memory bound.
if [ -z "$runner" ] && [ -z "${QZMAP_E2E_PRELOAD:-}" ] && [ -x /usr/bin/time ]; then
  whole=$(cksum <m.obj)
  bounded_export() {  # bounded_export WAY FILE ARGS...: exports within the bound
    local way=$1
    shift
    /usr/bin/time -f %M -o rss.txt "$qzmap" export m "$@" 2>stderr.txt
    [ "$?" -eq 0 ] || fail "the OBJ export to $way failed: $(cat stderr.txt)"
    [ "$(tail -1 rss.txt)" -lt 150000 ] || fail "the OBJ export to $way took $(tail -1 rss.txt) KiB"
  }
  [ "$(bounded_export "the standard output" - -f obj | cksum)" = "$whole" ] ||
    fail "the OBJ on the standard output is not m.obj"
  mkfifo pipe.obj
  # The reader gives up after a minute, so an export that never opens the
  # FIFO fails the case instead of leaving it waiting.
  timeout 60 cat pipe.obj | cksum >pipe.sum &
  bounded_export "a FIFO" pipe.obj >/dev/null
  wait
  [ "$(cat pipe.sum)" = "$whole" ] || fail "the OBJ through a FIFO is not m.obj"
  printf 'old\n' >linked.obj
  ln linked.obj second.obj
  bounded_export "a file with two names" linked.obj >/dev/null
  [ "$(cksum <second.obj)" = "$whole" ] || fail "the OBJ rewritten in place is not m.obj"
  rm -f linked.obj second.obj
  ln -s target.obj via.obj
  bounded_export "a link" via.obj >/dev/null
  [ -L via.obj ] && [ "$(cksum <target.obj)" = "$whole" ] || fail "the OBJ through a link is not m.obj"
  rm -f pipe.obj pipe.sum via.obj target.obj rss.txt stdout.txt stderr.txt
fi
rm -f m.obj m.r16
# 2048 x 2049 cells: refused, even with a heights.png that is no picture,
# since it is never read.
[ -f wide.png ] || probe ramp wide.png 2049 2048 || fail "no wide.png"
ok import wide.png w
printf 'not a picture' >w/heights.png
expect_error 1 "w: is 2048 x 2049 cells; an OBJ mesh is written for at most 2048 x 2048 cells" \
  export w w.obj
[ ! -e w.obj ] || fail "a refused OBJ export left w.obj"
no_leftovers
