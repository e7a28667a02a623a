# Sourced by scripts/fuzz-smoke.sh and scripts/fuzz.sh: the clang build tree
# of the libFuzzer targets (ASan and UBSan, the whole library instrumented
# for coverage) and functions that run one target or several side by side.

fuzz_build=build/fuzz

# The targets, one per folder of seeds in fuzz/corpus.
fuzz_targets() {
  local folder
  for folder in fuzz/corpus/*/; do basename "$folder"; done
}

fuzz_configure_and_build() {
  cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DQZ_SANITIZE=ON -DQZ_LIBFUZZER=ON >/dev/null
  cmake --build "$fuzz_build" --target qz_fuzzers
}

# fuzz_run target seconds corpus-folder: fuzzes into corpus-folder (new
# inputs land there), starting from it and the target's seeds, and prints
# the executions. Returns non-zero on any finding; the input that caused it
# is kept in build/fuzz/artifacts.
fuzz_run() {
  local target=$1 seconds=$2 corpus=$3
  local log="$fuzz_build/logs/$target.log"
  mkdir -p "$corpus" "$fuzz_build/artifacts" "$fuzz_build/logs"
  if ! ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 \
    "$fuzz_build/fuzz/qz_fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$fuzz_build/artifacts/$target-" \
      "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
    echo "fuzz: $target FAILED; the end of $log:" >&2
    grep -v -E '^#[0-9]+ +(NEW|REDUCE|pulse)' "$log" | tail -40 >&2
    return 1
  fi
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  printf 'fuzz: %-24s %10s executions in %s s\n' "$target" "$runs" "$seconds"
}

# fuzz_run_all seconds corpus-root target...: fuzz_run of each target into
# corpus-root/target, in one lane per core side by side (QZ_FUZZ_JOBS lanes
# if set; four at most): libFuzzer runs one thread, so each target still
# has a core of its own for all its seconds. The reports are printed in the
# targets' order once all have run. Returns non-zero if any target found
# something.
fuzz_run_all() {
  local seconds=$1 root=$2 lanes=${QZ_FUZZ_JOBS:-$(nproc)} reports lane status=0 target
  shift 2
  [ "$lanes" -le 4 ] || lanes=4
  local targets=("$@") pids=()
  reports=$(mktemp -d)
  for ((lane = 0; lane < lanes; ++lane)); do
    (
      lane_status=0
      for ((i = lane; i < ${#targets[@]}; i += lanes)); do
        fuzz_run "${targets[i]}" "$seconds" "$root/${targets[i]}" >"$reports/${targets[i]}" 2>&1 ||
          lane_status=1
      done
      exit $lane_status
    ) &
    pids+=($!)
  done
  for lane in "${pids[@]}"; do
    wait "$lane" || status=1
  done
  for target in "${targets[@]}"; do
    cat "$reports/$target"
  done
  rm -rf "$reports"
  return $status
}
