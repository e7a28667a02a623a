# m: 40 x 30 cells, heights -255 .. 255 (low_map).
low_map m
probe pixels m/heights.png | awk '{ print $1 - 32768 }' >grid.txt
# The cells: every sample but those of the last column and the last row.
awk 'NR <= 30 * 41 && NR % 41 != 0' grid.txt >cells.txt
# raw: the grid by default, the cells on request; sample = height + offset.
for form in "grid.r16|grid.txt|" "cells.raw|cells.txt|--cells" "fixed.r16|grid.txt|--offset 32768"; do
  IFS='|' read -r file heights option <<<"$form"
  ok export m "$file" $option
  [[ $out =~ sample\ =\ height\ \+\ ([0-9]+) ]] || fail "export $file: no offset in '$out'"
  offset=${BASH_REMATCH[1]}
  [ "$(stat -c %s "$file")" -eq $((2 * $(wc -l <"$heights"))) ] || fail "$file: $(stat -c %s "$file") bytes"
  od -An -v -tu2 -w2 "$file" | awk -v o="$offset" '{ print $1 - o }' | cmp -s - "$heights" ||
    fail "$file does not hold the heights of $heights"
done
ok export m grid.r16; has "41 x 31 samples (the whole grid)"; has "sample = height + 255"
has "heights -255 .. 255"
ok export m fixed.r16 --offset 32768; has "sample = height + 32768"
small_map p  # heights 0 .. 255, none below 0: kept as they are
ok export p p.r16; has "sample = height + 0"
# png: lowest 0 .. highest 65535, every height read back exactly.
for form in "grid.png|grid.txt|" "cells.png|cells.txt|--cells"; do
  IFS='|' read -r file heights option <<<"$form"
  ok export m "$file" $option
  [[ $out =~ 0\ =\ lowest\ height\ (-?[0-9]+),\ 65535\ =\ highest\ height\ (-?[0-9]+) ]] ||
    fail "export $file: no scale in '$out'"
  lo=${BASH_REMATCH[1]} hi=${BASH_REMATCH[2]}
  [ "$lo" = "$(sort -n "$heights" | head -1)" ] && [ "$hi" = "$(sort -n "$heights" | tail -1)" ] ||
    fail "$file: $lo .. $hi is not the plane's range"
  probe pixels "$file" | awk -v lo="$lo" -v s=$((hi - lo)) \
    '{ print lo + int((2 * $1 * s + 65535) / 131070) }' | cmp -s - "$heights" ||
    fail "$file does not scale the heights of $heights"
done
[ "$(probe size grid.png)" = "41 31 1 16" ] || fail "grid.png: $(probe size grid.png)"
[ "$(probe size cells.png)" = "40 30 1 16" ] || fail "cells.png: $(probe size cells.png)"
# A flat map, all of its border too: every pixel 0.
probe fill flat.png 3 2 128 || fail "no flat.png"
ok import flat.png f --height-range 256
ok export f f.png; has "flat at height"
[ "$(probe pixels f.png | sort -u)" = 0 ] || fail "flat f.png: $(probe pixels f.png | sort -u)"
# obj: a vertex per sample at the preview's axes, two triangles per cell.
ok export m mesh.obj --exaggeration 0.5
has "1271 vertices, 2400 triangles, exaggeration 0.5"
[ "$(grep -c '^v ' mesh.obj)" = 1271 ] && [ "$(grep -c '^f ' mesh.obj)" = 2400 ] ||
  fail "mesh.obj: $(grep -c '^v ' mesh.obj) vertices, $(grep -c '^f ' mesh.obj) faces"
grep '^v ' mesh.obj | paste -d ' ' - grid.txt | awk '{
    i = NR - 1; r = int(i / 41); c = i % 41
    # heightScale 1, exaggeration 0.5: y = height / 2
    if ($2 != 15 - r || $4 != c - 20 || $3 != $5 / 2) { print "vertex " i ": " $0; bad = 1 }
  } END { exit bad }' || fail "mesh.obj vertices are not at the grid's positions"
grep '^f ' mesh.obj | awk '{ for (k = 2; k <= 4; k++) if ($k < 1 || $k > 1271) bad = 1 } END { exit bad }' ||
  fail "mesh.obj has a face outside its vertices"
# The preview's default exaggeration: the side / 1024.
ok export m default.obj; has "exaggeration 0.0390625"
# --format for any name; a name that says nothing needs it.
ok export m heights.bin --format raw
cmp -s heights.bin grid.r16 || fail "heights.bin differs from grid.r16"
ok export m mesh.txt -f obj; has "Wavefront OBJ"
expect_error 2 "heights.dat: has no extension that names a format" export m heights.dat
expect_error 2 "--offset 254: makes the lowest height -255 negative (use at least 255)" \
  export m x.r16 --offset 254
expect_error 2 "--offset 65281: takes the highest height 255 past 65535 (use at most 65280)" \
  export m x.r16 --offset 65281
expect_error 2 "--offset: applies to raw exports only" export m x.png --offset 3
expect_error 2 "--exaggeration: applies to OBJ and glb exports only" export m x.r16 -e 2
expect_error 2 "--exaggeration 0: is out of range 0..3.4e+38 (above 0)" export m x.obj -e 0
expect_error 2 "--cells: applies to raw and PNG exports only" export m x.obj --cells
expect_error 2 "--format: tif not in" export m x.tif --format tif
expect_error 1 "nowhere: no such map folder" export nowhere x.r16
mkdir folder.r16
expect_error 1 "folder.r16: is a folder, not replaced" export m folder.r16
[ ! -e x.r16 ] && [ ! -e x.png ] && [ ! -e x.obj ] || fail "a refused export wrote a file"
no_leftovers
