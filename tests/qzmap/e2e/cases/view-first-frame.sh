# qzmap view's first frame is preview's picture of the same map and camera.
# shellcheck source=../view_lib.sh
. "$e2e/view_lib.sh"
ok generate m -s 256 --seed 7
for camera in "" "--azimuth 60 --elevation 25 -e 0.5" "--top --azimuth 30"; do
  # shellcheck disable=SC2086
  ok preview m preview.png -W $W -H $H $camera
  # shellcheck disable=SC2086
  open_view m $camera || continue
  [[ $(title) == "qzmap view m - 256 x 256, seed 7, sea level 128 - "*" ms"* ]] || fail "title: $(title)"
  shot first.xwd
  expect_preview first.xwd preview.png
  close_view
done
