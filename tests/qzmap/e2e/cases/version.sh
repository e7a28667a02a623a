ok --version
[ "$(printf '%s\n' "$out" | wc -l)" -eq 2 ] || fail "--version: $out"
[[ $out =~ ^qzmap\ ([0-9]+\.[0-9]+\.[0-9]+)$'\n'QZRandomMapFuncs\ ([0-9.]+)\ \((.+)\)$ ]] ||
  fail "--version: $out"
tool=${BASH_REMATCH[1]} library=${BASH_REMATCH[2]} file=${BASH_REMATCH[3]}
# One project, one version; the DLL's resource has a fourth part.
[[ $library == "$tool" || $library == "$tool.0" ]] || fail "tool $tool, library $library"
[[ $file == *QZRandomMapFuncs* ]] || fail "the library's file: $file"
# info --json: one object with the facts of the text.
ok generate g --size 256 --sea-level 128
ok info g; text=$out
ok info g --json
jq -e 'type == "object"' <<<"$out" >/dev/null || fail "info --json is not one JSON object: $out"
[ "$(jq -r '.map, .rows, .cols, .heightRange, .seaLevel, .cells' <<<"$out" | paste -sd ' ')" = \
  "g 256 256 256 128 65536" ] || fail "info --json: $out"
[ "$(jq '.levelHistogram | add' <<<"$out")" = 65536 ] || fail "histogram: $out"
[[ $text == *"heights       $(jq .lowestHeight <<<"$out") .. $(jq .highestHeight <<<"$out")"* ]] ||
  fail "the JSON heights differ from the text's"
[[ $text == *"($(jq .landCells <<<"$out") of 65536 cells)"* ]] || fail "the JSON land differs"
