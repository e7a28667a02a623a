# Wine passes names between Linux and Windows in the locale's encoding.
export LC_ALL=C.UTF-8
names=("with space" "Ω greek" "地图" "🗺️ emoji map")
for name in "${names[@]}"; do
  ok generate "$name" --size 256; has "wrote $name"
  [ -f "$name/map.json" ] || fail "$name/map.json missing: $(ls)"
  ok info "$name"; has "map           $name"
  ok preview "$name" "$name/relief ✓.png" --width 32 --height 24
  [ -f "$name/relief ✓.png" ] || fail "$name/relief ✓.png missing: $(ls "$name")"
  ok import "$name/levels.png" "$name 2"
  same "$name/levels.png" "$name 2/levels.png"
  # An absolute path, which starts with /, is a path, not an option.
  ok invert "$name" --out "$PWD/abs $name"
  ok invert "$PWD/abs $name"
  same "$name/heights.png" "abs $name/heights.png"
done
expected=$(for name in "${names[@]}"; do printf '%s\n' "$name" "$name 2" "abs $name"; done | LC_ALL=C sort)
[ "$(ls | grep -v '\.txt$' | LC_ALL=C sort)" = "$expected" ] || fail "folders: $(ls)"
expect_error 1 "Ω missing: no such map folder" info "Ω missing"
no_leftovers
