# Where a generation's seed comes from. Without --seed, from the system's
# random source: two runs in the same second make two maps, each remade by
# the seed its map.json records.
seed_of() { sed -n 's/.*"seed": *\([0-9]*\).*/\1/p' "$1/map.json"; }
ok generate f1 --size 256
s1=$(seed_of f1)
has "seed $s1"
ok generate f2 --size 256
s2=$(seed_of f2)
[ -n "$s1" ] && [ -n "$s2" ] || fail "no seed recorded: $(cat f1/map.json f2/map.json)"
[ "$s1" != "$s2" ] || fail "two runs drew the same seed $s1"
differ f1/heights.png f2/heights.png
ok generate f1again --size 256 --seed "$s1"
same_map f1 f1again || fail "generate --seed $s1 did not make f1 again"
expect_error 2 "--clock-seed" generate both --size 256 --seed 5 --clock-seed
[ ! -e both ] || fail "a refused generate left both behind"

# --clock-seed: QZGenRandom, seeded by the library's clock in whole seconds.
if [ -n "$runner" ]; then
  # The stand-in clock is a preloaded library, which Wine's programs do not
  # take: here the real clock, whose second rarely changes during a call.
  echo "note [clock-seed]: the controlled clock is native only; the real one here"
  for attempt in 1 2 3; do
    rm -rf c && ok generate c --size 256 --clock-seed
    [ -n "$(seed_of c)" ] && break
    has "so its seed is not known"
  done
  seed=$(seed_of c)
  [ -n "$seed" ] || fail "three clock generations named no seed: $(cat c/map.json)"
  ok generate c2 --size 256 --seed "$seed"
  same_map c c2 || fail "the clock's seed $seed does not make the map again"
else
  standin=${QZMAP_E2E_CLOCK_STANDIN:?the clock stand-in library (tests/qzmap/CMakeLists.txt)}
  # clocked SECONDS TICK ARGS...: qzmap with the preloaded clock.
  clocked() {
    local tool_env=(env "LD_PRELOAD=${QZMAP_E2E_PRELOAD:+$QZMAP_E2E_PRELOAD:}$standin"
                    "QZMAP_TEST_CLOCK_SECONDS=$1" "QZMAP_TEST_CLOCK_TICK=$2")
    shift 2
    ok "$@"
  }
  # A clock that stands at 2^32 + 77 seconds: the seed is its low 32 bits,
  # recorded, and it is the seed QZGenRandom took.
  clocked 4294967373 0 generate still --size 256 --clock-seed
  has "seed 77"
  [ "$(seed_of still)" = 77 ] || fail "still/map.json: $(cat still/map.json)"
  ok generate seed77 --size 256 --seed 77
  same_map still seed77 || fail "QZGenRandom did not read the stand-in clock"
  # A clock that moves a second at every reading, from 500: the tool's
  # reading before the call and the one after name different seconds, so
  # no seed is recorded. QZGenRandom took one of the seconds in between
  # (others may read the clock too, the sanitizers' runtime among them).
  clocked 500 1 generate moving --size 256 --clock-seed
  has "the clock's second changed during the generation ("
  said=$out
  ! grep -q '"seed"' moving/map.json || fail "a seed was recorded anyway: $(cat moving/map.json)"
  ok info moving
  has "none recorded"
  before=$(sed -n 's/.*during the generation (\([0-9]*\) to .*/\1/p' <<<"$said")
  after=$(sed -n 's/.*during the generation ([0-9]* to \([0-9]*\)).*/\1/p' <<<"$said")
  [ -n "$before" ] && [ -n "$after" ] && [ "$after" -gt $((before + 1)) ] &&
    [ "$((after - before))" -lt 100 ] || fail "readings before and after: '$before' and '$after'"
  found=""
  for ((second = before + 1; second < after && second < before + 100; second++)); do
    ok generate "s$second" --size 256 --seed $second
    probe same "s$second/heights.png" moving/heights.png && found=$second && break
  done
  [ -n "$found" ] || fail "no second between $before and $after made the map of moving"
fi
no_leftovers
