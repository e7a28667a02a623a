[ -n "${QZMAP_E2E_PARTIAL_LIBRARY:-}" ] ||
  skip "the native tool links the whole library; only the Win32 one loads a DLL a test can replace"
small_map m
cp -a m old
# The tool beside a library with inversion and sea level only, both of
# which end the process when called.
mkdir partial && cp "$qzmap" partial/ && cp "$QZMAP_E2E_PARTIAL_LIBRARY" partial/QZRandomMapFuncs.dll
qzmap=$PWD/partial/$(basename "$qzmap")
expect_error 1 "step 2 (flip): QZRandomMapFuncs.dll: has no export QZSwapRows@12" \
  run m invert flip preview p.png -W 16 -H 16
expect_error 1 "step 3 (preview): QZRandomMapFuncs.dll: has no export QZDrawPic3D@24" \
  run m sea --level 3 invert preview p.png -W 16 -H 16
expect_error 1 "QZRandomMapFuncs.dll: has no export QZSwapRows@12" flip m
same_map m old && [ ! -e p.png ] || fail "a run refused for a missing export changed something"
no_leftovers
