# A generate or import into a new folder that is killed at any write step
# leaves no map folder before the rename that makes it, and a whole map
# after; the next run on that name removes what a kill left beside it.
tool_env=()  # nothing here draws
small_map src
for cmd in "generate new --size 256" "import src/levels.png new"; do
  stops=0 made=0
  for ((n = 1; n < 100; n++)); do
    QZMAP_TEST_STOP_AT_STEP=$n qz_hooked $cmd
    [ $rc -eq 0 ] && break
    [ $rc -eq 99 ] || fail "$cmd, step $n: exited $rc: $err"
    if [ -e new ]; then
      made=$((made + 1))
      ok info new
      rm -rf new
    else
      stops=$((stops + 1))
    fi
  done
  [ $stops -gt 3 ] || fail "$cmd: stopped at only $stops steps before the map was made"
  [ $made -ge 1 ] || fail "$cmd: no stop came after the rename"
  rm -rf .qzmap-new-new
  [ -f new/map.json ] || fail "$cmd: the unstopped run made no map"
  rm -rf new
  # The next run after a kill removes the half-made map beside it.
  QZMAP_TEST_STOP_AT_STEP=3 qz_hooked $cmd
  ls -d .qzmap-new-new >/dev/null 2>&1 || fail "$cmd: the stopped run left nothing to recover"
  ok $cmd
  has "recovered new: removed an unfinished new map"
  rm -rf new
done
no_leftovers
