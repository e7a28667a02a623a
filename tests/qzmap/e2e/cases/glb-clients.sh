# The glb export read by real clients (tests/qzmap/gltf, installed by
# scripts/install-npm-packages.sh): the Khronos glTF Validator finds no error and no warning in
# maps of 1 x 1, 1 x N, N x 1, 257 x 129 and 1024 x 1024 cells, coloured and
# geometry-only; assimp reads the vertices and faces the map implies; and
# three.js's GLTFLoader loads them in headless Chromium, where a picture
# from straight above shows preview --top's colours.
[ -z "$runner" ] || skip "the clients read the native tool's files"
clients=$(cd "$e2e/../gltf" && pwd)
[ -f "$clients/node_modules/.qz-lock-sha256" ] ||
  { fail "no glTF clients: run scripts/install-npm-packages.sh"; return; }
command -v assimp >/dev/null || { fail "no assimp (assimp-utils, scripts/setup.sh)"; return; }
# implied COUNTS ROWS COLS: "VERTICES TRIANGLES" of the mesh in tiles of at
# most 254 x 254 cells, each with its own (r+1) x (c+1) samples.
implied() {
  awk -v rows="$1" -v cols="$2" 'BEGIN { t = 254; v = 0
    for (r = 0; r < rows; r += t) for (c = 0; c < cols; c += t) {
      h = rows - r < t ? rows - r : t; w = cols - c < t ? cols - c : t; v += (h + 1) * (w + 1) }
    print v, 2 * rows * cols }'
}
probe fill one.png 1 1 90 && probe ramp row.png 37 1 && probe fill column.png 1 23 140 &&
  probe ramp tall.png 129 257 || fail "no pictures to import"
for m in one row column tall; do ok import $m.png $m --sea-level 100; done
ok generate big --size 1024 --seed 11
files=() sizes=()
for m in one:1:1 row:1:37 column:23:1 tall:257:129 big:1024:1024; do
  IFS=: read -r name rows cols <<<"$m"
  ok export "$name" "$name.glb"
  read -r vertices triangles < <(implied "$rows" "$cols")
  has "$vertices vertices, $triangles triangles"
  ok export "$name" "$name-geometry.glb" --geometry-only
  files+=("$name.glb" "$name-geometry.glb") sizes+=("$name.glb:$vertices:$triangles")
done
node "$clients/validate.mjs" "${files[@]}" >validator.txt 2>&1 || fail "the validator: $(cat validator.txt)"
cat validator.txt
for s in "${sizes[@]}"; do
  IFS=: read -r file vertices triangles <<<"$s"
  grep -q "^$file: 0 errors, 0 warnings, .*; $vertices vertices, $triangles triangles" validator.txt ||
    fail "the validator's counts of $file"
  assimp info "$file" -r >assimp.txt 2>&1 || fail "assimp info $file: $(tail -3 assimp.txt)"
  got="$(awk '/^Vertices:/ { v = $2 } /^Faces:/ { f = $2 } END { print v, f }' assimp.txt)"
  [ "$got" = "$vertices $triangles" ] || fail "assimp read $got vertices and faces of $file, not $vertices $triangles"
  echo "assimp info $file -r: $got vertices and faces"
done
# From above, at 512 x 384: a map that is the same along its rows (but the
# last, beside the import's border), whose preview is flat in each cell as
# the texture is; and a generated one, whose preview blends each cell into
# the next row's colour (the tool draws with smooth shading) where the
# texture keeps one colour a cell.
probe ramp ramp.png 256 192 || fail "no ramp.png"
ok import ramp.png ramp --sea-level 100
ok generate hills --size 256 --seed 5
for m in ramp hills; do
  ok export $m $m.glb
  ok preview $m $m-preview.png --top -W 512 -H 384
done
mkdir -p three
node "$clients/render_top.mjs" three 512 384 ramp.glb 192 256 hills.glb 256 256 >three.txt 2>&1 ||
  fail "three.js in Chromium: $(cat three.txt)"
cat three.txt
grep -q "^ramp.glb: GLTFLoader read 49794 vertices, 98304 triangles, 2 textured meshes" three.txt ||
  fail "GLTFLoader's counts of ramp.glb"
grep -q '^hills.glb: GLTFLoader read 66564 vertices, 131072 triangles, 4 textured meshes, extras {"rows":256,"cols":256,"seed":5' \
  three.txt || fail "GLTFLoader's counts and extras of hills.glb"
# agree PICTURE PREVIEW THRESHOLD MOST_BEYOND MOST_MEAN: at most MOST_BEYOND
# pixels differ by more than THRESHOLD, and the mean difference is at most MOST_MEAN.
agree() {
  local report beyond mean
  report=$("$QZMAP_E2E_PICTURE_DIFF" "$1" "$2" "$3") || { fail "picture_diff $1 $2"; return; }
  echo "$1 against $2: $report"
  read -r beyond mean < <(awk '{ print $9, $11 }' <<<"$report")
  [ "$beyond" -le "$4" ] && awk -v m="$mean" -v most="$5" 'BEGIN { exit !(m <= most) }' ||
    fail "$1 is not $2's picture: $report"
}
# Measured: ramp 0.4 % of pixels beyond 8 (one pixel along a column edge of
# each picture row, and the last row of cells), mean 0.2; hills 1 % beyond
# 64 (band edges), mean 6.5.
agree three/ramp.png ramp-preview.png 8 $((512 * 384 / 100)) 0.5
agree three/hills.png hills-preview.png 64 $((512 * 384 * 3 / 100)) 10
no_leftovers
