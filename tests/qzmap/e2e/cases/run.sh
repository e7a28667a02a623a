# Its help lists each step with the options its subcommand defines.
ok run --help
for text in "Usage: sea [OPTIONS]" "--land NUMBER" "Usage: preview [OPTIONS] PNG" "-e,--exaggeration" \
            "--azimuth"; do
  has "$text"
done
# A run equals its steps as single commands, one after the other: the map
# byte for byte, and each picture as the preview of the map at its step.
ok generate orig --size 256
add_others orig
before=$(others orig)
cp -a orig m && cp -a orig singles
ok run m invert sea --land 40 flip preview p1.png -W 64 -H 48 sea --level 90 \
   preview p2.png --width 32 --height 24 -e 0.5 --azimuth 90 --top invert
[ "$out" = "wrote m (invert + sea + flip + sea + invert, 256 x 256, sea level 90)
wrote p1.png (relief of m at step 4 (preview), 64 x 48, exaggeration 0.25)
wrote p2.png (relief of m at step 6 (preview), 32 x 24, exaggeration 0.5)" ] || fail "run said: $out"
for edit in "invert singles" "sea singles --land 40" "flip singles" "preview singles s1.png -W 64 -H 48" \
            "sea singles --level 90" "preview singles s2.png --width 32 --height 24 -e 0.5 --azimuth 90 --top" "invert singles"; do
  ok $edit
done
same_map m singles || fail "the run and the single edits give different maps"
cmp -s p1.png s1.png && cmp -s p2.png s2.png || fail "the run's pictures differ from the single previews"
[ "$(others m)" = "$before" ] || fail "the run changed other files: $(others m)"
# --out writes elsewhere and leaves the map; --out the map itself is in place.
cp -a orig out-in-place
ok run orig --out o invert sea --land 40 flip sea --level 90 invert
has "wrote o (invert + sea + flip + sea + invert"
same_map o m || fail "--out gives another map"
[ "$(others orig)" = "$before" ] && same_map orig out-in-place || fail "--out changed the map"
ok run out-in-place -o out-in-place invert sea --land 40 flip sea --level 90 invert
has "wrote out-in-place (invert + sea"
same_map out-in-place m || fail "-o MAP itself gives another map"
# Pictures only: the map is read, not written; with --out it is copied.
ok run orig preview only.png -W 32 -H 24
[ "$out" = "wrote only.png (relief of orig at step 1 (preview), 32 x 24, exaggeration 0.25)" ] ||
  fail "a run of previews only said: $out"
ok preview orig only-single.png -W 32 -H 24
same only.png only-single.png
ok run orig -o copy preview copy.png -W 16 -H 16
has "wrote copy (unchanged, 256 x 256"
same_map copy orig || fail "a copy by run differs"
# An inversion that wraps levels warns as invert does, after the write.
low_map w
cp -a w w-single
ok invert w-single; warning=$err
[[ $warning == "qzmap: warning: the levels of"* ]] || fail "low_map's invert did not warn: $warning"
ok run w invert flip
[ "$err" = "$warning" ] || fail "run's invert warned '$err', invert '$warning'"
ok flip w-single
same_map w w-single || fail "run w invert flip differs from its single edits"
# A file named like a step is given as ./NAME; bare, the name starts a step.
ok run orig preview ./flip -W 16 -H 16
[ -f flip ] || fail "./flip was not written: $(ls)"
expect_error 2 "step 1 (preview): PNG is required" run orig preview flip -W 16 -H 16
no_leftovers
