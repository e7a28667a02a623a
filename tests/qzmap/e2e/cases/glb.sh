# The glTF binary export: a .glb by its name or by -f glb, the same bytes on
# the standard output, its header and chunks, the facts of the map and the
# tool in its JSON, the texture of cols x rows texels, the geometry alone,
# and the options that do not apply.
small_map m  # 40 x 30 cells
ok export m m.glb
has "glTF 2.0 binary, 1271 vertices, 2400 triangles in 1 tile, the library's colours as a 40 x 30 texture, exaggeration 0.0390625"
"${tool_env[@]}" $runner "$qzmap" export m - -f glb >stdout.glb 2>stderr.txt ||
  fail "export to the standard output: $(cat stderr.txt)"
cmp -s stdout.glb m.glb || fail "the .glb on the standard output is not m.glb"
ok export m named.bin -f glb
cmp -s named.bin m.glb || fail "-f glb wrote other bytes than the .glb name"
u32() { od -An -tu4 -j "$2" -N 4 --endian=little "$1" | tr -d ' '; }
bytes_at() {  # bytes_at FILE OFFSET LENGTH
  dd if="$1" iflag=skip_bytes,count_bytes skip="$2" count="$3" status=none
}
chunk_json() { bytes_at "$1" 20 "$(u32 "$1" 12)"; }  # chunk_json FILE: the JSON chunk's text
glb_ok() {  # glb_ok FILE: the header and the two chunks add up to the file
  local size json
  size=$(stat -c %s "$1") json=$(u32 "$1" 12)
  [ "$(head -c 4 "$1")" = glTF ] && [ "$(u32 "$1" 4)" = 2 ] || fail "$1: no glTF 2 header"
  [ "$(u32 "$1" 8)" = "$size" ] || fail "$1: header length $(u32 "$1" 8), file $size"
  [ $((json % 4)) -eq 0 ] && [ "$(u32 "$1" 16)" = 1313821514 ] || fail "$1: no padded JSON chunk"
  [ "$(u32 "$1" $((20 + json + 4)))" = 5130562 ] || fail "$1: no BIN chunk after the JSON"
  [ $((20 + json + 8 + $(u32 "$1" $((20 + json))))) -eq "$size" ] || fail "$1: chunks and file differ"
}
glb_ok m.glb
chunk_json m.glb >m.json
jq -e . m.json >/dev/null || fail "m.glb's JSON chunk is no JSON"
version=$(qz --version; printf '%s\n' "$out" | head -1)
[ "$(jq -r .asset.version m.json)" = 2.0 ] || fail "asset.version: $(jq -r .asset.version m.json)"
[ "$(jq -r .asset.generator m.json)" = "$version" ] || fail "generator: $(jq -r .asset.generator m.json)"
facts=$(jq -c '.nodes[0].extras' m.json)
want=$(jq -c '{rows, cols, heightRange, seaLevel}' m/map.json)
[ "$(jq -c '{rows, cols, heightRange, seaLevel}' <<<"$facts")" = "$want" ] || fail "extras $facts, map.json $want"
[ "$(jq -c '[.lowestHeight, .highestHeight, .exaggeration]' <<<"$facts")" = "[0,255,0.0390625]" ] ||
  fail "extras: $facts"
[ "$(jq -r '.materials[0].extensions | keys[0]' m.json)" = KHR_materials_unlit ] || fail "not unlit"
[ "$(jq -c '.samplers[0]' m.json)" = '{"magFilter":9728,"minFilter":9728,"wrapS":33071,"wrapT":33071}' ] ||
  fail "sampler: $(jq -c '.samplers[0]' m.json)"
# The texture: the image's buffer view, a PNG of one texel per cell.
json=$(u32 m.glb 12)
read -r at length < <(jq -r '.bufferViews[.images[0].bufferView] | "\(.byteOffset) \(.byteLength)"' m.json)
bytes_at m.glb $((20 + json + 8 + at)) "$length" >texture.png
[ "$(probe size texture.png)" = "40 30 3 8" ] || fail "texture: $(probe size texture.png)"
# A generated map records its seed; -e sets the exaggeration.
ok generate g --size 256 --seed 9
ok export g g.glb -e 2
jq -e '.nodes[0].extras | .seed == 9 and .exaggeration == 2 and .rows == 256' <(chunk_json g.glb) >/dev/null ||
  fail "g.glb's extras: $(chunk_json g.glb | jq -c .nodes[0].extras)"
has "66564 vertices, 131072 triangles in 4 tiles"
# The geometry alone: no texture, material or UVs, fewer bytes.
ok export g geo.glb --geometry-only
has "geometry only"
glb_ok geo.glb
chunk_json geo.glb | jq -e '(has("images") or has("materials") or has("extensionsUsed")) | not' >/dev/null ||
  fail "geo.glb has colours"
chunk_json geo.glb | jq -e '[.meshes[0].primitives[].attributes | keys] | flatten | unique == ["POSITION"]' \
  >/dev/null || fail "geo.glb has attributes but POSITION"
ok export g g1.glb
[ "$(stat -c %s geo.glb)" -lt "$(stat -c %s g1.glb)" ] || fail "geo.glb is not smaller than g1.glb"
# The OBJ's neighbours: what applies to the other formats is refused.
expect_error 2 "--geometry-only: applies to glb exports only" export m m.obj --geometry-only
expect_error 2 "--cells: applies to raw and PNG exports only" export m c.glb --cells
expect_error 2 "--offset: applies to raw exports only" export m o.glb --offset 3
expect_error 2 "x.gltf: is named as a gltf file; export writes .r16 or .raw, .png, .obj and .glb" export m x.gltf
expect_error 2 "y.obj: is named as a obj file, but --format asks for glb" export m y.obj -f glb
expect_error 2 "--exaggeration 0: is out of range 0..3.4e+38 (above 0)" export m z.glb -e 0
[ ! -e x.gltf ] && [ ! -e z.glb ] || fail "a refused export left a file"
no_leftovers
