# The helpers every end-to-end case uses, sourced by run_case.sh inside the
# case's own empty working folder.
failures=0
fail() { echo "FAIL [$case_name]: $*" >&2; failures=$((failures + 1)); }

# qz ARGS...: runs qzmap; leaves stdout in $out, stderr in $err, status in $rc.
qz() {
  $limit "${tool_env[@]}" "${as[@]}" $runner "$qzmap" "$@" >stdout.txt 2>stderr.txt
  rc=$?
  out=$(tr -d '\r' <stdout.txt)
  err=$(tr -d '\r' <stderr.txt)
}
# qz_hooked ARGS...: as qz, with the test build of the tool, whose write
# steps can stop it (QZMAP_TEST_STOP_AT_STEP).
qz_hooked() {
  local qzmap=$qzmap_hooked
  qz "$@"
}
# unprivileged CMD ARGS...: CMD (qz, ok, expect_error, ...) with qzmap run
# as the user nobody, for the cases that permissions must stop: the suite
# runs as root, whom they do not, and setpriv (util-linux) drops that.
# Under Wine, whose prefix is root's, and for a user already unprivileged,
# qzmap runs as it is. give_unprivileged PATH...: hands paths to that user.
as=()
unprivileged() {
  local as=()
  [ "$(id -u)" -eq 0 ] && [ -z "$runner" ] && as=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  "$@"
}
give_unprivileged() {
  if [ "$(id -u)" -eq 0 ] && [ -z "$runner" ]; then chown -R 65534:65534 "$@"; fi
}
probe() { "${tool_env[@]}" $runner "$probe" "$@" | tr -d '\r'; return "${PIPESTATUS[0]}"; }

ok() {  # ok ARGS...: qzmap must succeed
  qz "$@"
  [ "$rc" -eq 0 ] || fail "qzmap $* exited $rc: $err"
}
expect_error() {  # expect_error STATUS TEXT ARGS...: one line naming the problem
  local status=$1 text=$2
  shift 2
  qz "$@"
  [ "$rc" -eq "$status" ] || fail "qzmap $* exited $rc, expected $status ($err)"
  [[ $err == *"$text"* ]] || fail "qzmap $*: stderr '$err' lacks '$text'"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "qzmap $*: error is not one line: $err"
  [ -z "$out" ] || fail "qzmap $*: printed '$out' on failure"
}
has() { [[ $out == *"$1"* ]] || fail "output lacks '$1': $out"; }
same() { probe same "$1" "$2" || fail "$1 and $2 differ"; }
differ() {
  probe same "$1" "$2"
  [ $? -eq 1 ] || fail "$1 and $2 are equal or unreadable"
}
no_leftovers() {  # no temporary file, staging folder or lock left anywhere below .
  local left
  left=$(find . -name '*.tmp-*' -o -name '*.old-*' -o -name '.qzmap-*')
  [ -z "$left" ] || fail "left behind: $left"
}
skip() { echo "SKIP [$case_name]: $*"; exit 77; }

map_files=(map.json heights.png levels.png land.png)
same_map() {  # same_map A B: the tool's four files are equal byte for byte
  local f
  for f in "${map_files[@]}"; do cmp -s "$1/$f" "$2/$f" || return 1; done
}
others() {  # every entry of map folder $1 but the tool's four files, with its checksum
  (cd "$1" && find . -mindepth 1 ! -path ./map.json ! -path ./heights.png ! -path ./levels.png \
     ! -path ./land.png | LC_ALL=C sort | while IFS= read -r p; do
    if [ -f "$p" ]; then echo "$p $(sha256sum <"$p")"; else echo "$p $(stat -c %F "$p")"; fi
  done)
}
add_others() {  # a person's own files in map folder $1
  mkdir -p "$1/notes/deeper"
  echo "my notes" >"$1/NOTES.txt"
  printf 'hidden\n' >"$1/.hidden"
  head -c 5000 /dev/urandom >"$1/notes/deeper/blob.bin"
  ln -s ../NOTES.txt "$1/notes/link-to-notes"
}
# elapsed_ms CMD...: runs CMD like qz and leaves its wall time in $ms.
elapsed_ms() {
  local t0
  t0=$(date +%s%N)
  "$@"
  ms=$(( ($(date +%s%N) - t0) / 1000000 ))
}
small_map() {  # small_map NAME: a 40 x 30 imported map, quick to write many times
  [ -f ramp.png ] || probe ramp ramp.png 40 30 || fail "no ramp.png"
  ok import ramp.png "$1" --sea-level 100
}
low_map() {  # low_map NAME: the 40 x 30 ramp inverted with its height range read as 256
  # Imported at height range 512, the heights are 2 L (0 .. 510) and the
  # border 256; read with a range of 256, the 20 columns of levels 130..
  # and the 71 border samples lie at or above it, and inverting gives
  # 255 - 2 L: -255 .. 255, the border -1.
  [ -f ramp.png ] || probe ramp ramp.png 40 30 || fail "no ramp.png"
  ok import ramp.png "$1" --height-range 512 --sea-level 100
  sed -i 's/"heightRange": 512/"heightRange": 256/' "$1/map.json"
  ok invert "$1"
}
# A disk of our own, for full-disk and read-only cases: needs mount (root).
mounted=()
cleanup_mounts() { local m; for m in "${mounted[@]}"; do umount "$m" 2>/dev/null; done; }
trap cleanup_mounts EXIT
mount_tmpfs() {  # mount_tmpfs DIR OPTIONS
  mkdir -p "$1" && mount -t tmpfs -o "$2" qzmap-test "$1" 2>/dev/null && mounted+=("$PWD/$1")
}
