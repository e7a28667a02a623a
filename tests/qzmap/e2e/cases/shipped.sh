# The shipped tool carries no test machinery: the stop-at-step hook lives
# in the test build alone, whose file shows what the search looks for.
hook=QZMAP_TEST_STOP_AT_STEP
LC_ALL=C grep -aq "$hook" "$qzmap_hooked" || fail "the test build has no $hook: the search finds nothing"
! LC_ALL=C grep -aq "$hook" "$qzmap" || fail "the shipped $(basename "$qzmap") mentions $hook"
# And the hook works in the test build only.
small_map m
QZMAP_TEST_STOP_AT_STEP=1 qz invert m
[ "$rc" -eq 0 ] || fail "the shipped tool stopped at a write step (exit $rc)"
QZMAP_TEST_STOP_AT_STEP=1 qz_hooked invert m
[ "$rc" -eq 99 ] || fail "the test build did not stop at write step 1 (exit $rc)"
