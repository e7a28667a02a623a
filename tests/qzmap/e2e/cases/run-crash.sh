# A run stopped by the test hook before each of its write steps: the map
# is the old or the new one whole, and the picture of its preview step,
# written after the map, is there only once the new map is.
small_map old
add_others old
before=$(others old)
steps=(invert sea --level 90 flip preview pic.png -W 32 -H 24)
ok run old --out new "${steps[@]}"
ok preview new expected.png -W 32 -H 24
rm pic.png
kept_old=0 kept_new=0 new_without_picture=0
for ((n = 1; n < 100; n++)); do
  rm -rf m pic.png && cp -a old m
  QZMAP_TEST_STOP_AT_STEP=$n qz_hooked run m "${steps[@]}"
  [ $rc -eq 0 ] && break
  [ $rc -eq 99 ] || fail "step $n: exited $rc: $err"
  ok info m
  if same_map m old; then
    kept_old=$((kept_old + 1))
    [ ! -e pic.png ] || fail "step $n: the picture is there but the map is the old one"
  elif same_map m new; then
    kept_new=$((kept_new + 1))
    [ -e pic.png ] || new_without_picture=$((new_without_picture + 1))
  else
    fail "step $n: m is neither the old nor the new map"
  fi
  [ ! -e pic.png ] || cmp -s pic.png expected.png || fail "step $n: pic.png is not whole"
  [ "$(others m)" = "$before" ] || fail "step $n: other files changed"
  rm -f pic.png.tmp-*  # a killed writer's temporary file, never read under the picture's name
  no_leftovers
done
same_map m new && cmp -s pic.png expected.png || fail "the run that was not stopped did not give the new map"
[ $kept_old -gt 0 ] && [ $kept_new -gt 0 ] && [ $new_without_picture -gt 0 ] ||
  fail "stops: $kept_old kept the old map, $kept_new the new, $new_without_picture of those without the picture"
