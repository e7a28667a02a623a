# qzmap view stopped while saving (the test build's hook ends it at a write
# step, as a kill would) leaves the whole old or the whole new map.
# shellcheck source=../view_lib.sh
. "$e2e/view_lib.sh"
ok generate old -s 256 --seed 7
ok invert old --out new
add_others old
before=$(others old)
view_tool=$qzmap_hooked
kept_old=0 kept_new=0
# Steps of a save, which writes only the files that change (an inversion
# leaves map.json as it is): 1 .qzmap-new made, 2-10 its three files, 11
# its flush, 12 the commit's rename, 13 the folder's flush, 14-16 the files
# put in place, 17-19 flush, .qzmap-commit removed, flush.
for n in 1 4 11 12 13 15 18; do
  rm -rf m && cp -a old m
  export QZMAP_TEST_STOP_AT_STEP=$n
  open_view m || continue
  key i
  until_title '\(unsaved\) - .* - inverted - '
  key s
  view_ended
  unset QZMAP_TEST_STOP_AT_STEP
  [ "$view_rc" -eq 99 ] || fail "step $n: the view exited $view_rc: $(cat view.err)"
  leftover=0
  [ -e m/.qzmap-new ] || [ -e m/.qzmap-commit ] && leftover=1
  ok info m
  [ $leftover -eq 0 ] || has "recovered m: "
  if same_map m old; then kept_old=$((kept_old + 1))
  elif same_map m new; then kept_new=$((kept_new + 1))
  else fail "step $n: m is neither the old nor the new map"; fi
  [ "$(others m)" = "$before" ] || fail "step $n: the files beside the map changed"
  no_leftovers
done
[ $kept_old -gt 0 ] && [ $kept_new -gt 0 ] || fail "$kept_old stops kept the old map, $kept_new the new"
