#!/usr/bin/env bash
# Two builds of the DLL side by side in one run: a Windows tree's
# benchmark program (bench-bin: qz_bench.exe with the counting opengl32.dll)
# copied into two folders, one per DLL, and run against each alternately,
# ROUNDS times, on every export's "ours" case at SIDE. Prints the median
# time of each case through each DLL and their ratio (candidate/baseline):
# above 1 the candidate is slower; and the lowest and highest ratio of one
# round's two runs. For the 64-bit DLL, a 64-bit tree's bench-bin and
# WINEARCH=win64 (the 64-bit tree builds qz_bench when given a 64-bit mingw
# build of Google Benchmark).
# usage: bench/compare_dll_builds.sh BENCH_BIN BASELINE_DLL CANDIDATE_DLL [ROUNDS] [SIDE]
# e.g. the GCC build of the shipped tree against the clang one:
#   cmake -S . -B build/gcc32 -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_LIBRARY_ONLY=ON \
#     -DCMAKE_TOOLCHAIN_FILE=<a GCC win32-thread toolchain file> && cmake --build build/gcc32
#   bench/compare_dll_builds.sh build/win32/bench-bin build/gcc32/bin/QZRandomMapFuncs.dll \
#     build/win32/shipped/bin/QZRandomMapFuncs.dll 5
set -euo pipefail
bench_bin=$1 baseline=$2 candidate=$3 rounds=${4:-5} side=${5:-1024}
work=$(mktemp -d)
trap 'rm -rf "$work"; wineserver -k >/dev/null 2>&1 || true' EXIT
for which in baseline candidate; do
  mkdir "$work/$which"
  cp "$bench_bin/qz_bench.exe" "$bench_bin/opengl32.dll" "$work/$which/"
done
cp "$baseline" "$work/baseline/QZRandomMapFuncs.dll"
cp "$candidate" "$work/candidate/QZRandomMapFuncs.dll"
export WINEPREFIX=${WINEPREFIX:-$work/wineprefix} WINEARCH=${WINEARCH:-win32} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;opengl32=n,b"
for round in $(seq "$rounds"); do
  for which in baseline candidate; do
    wine "$work/$which/qz_bench.exe" --benchmark_filter="/ours/$side/" \
      --benchmark_out="$(winepath -w "$work/$which-$round.json")" --benchmark_out_format=json \
      >/dev/null 2>&1 </dev/null
  done
done
python3 - "$work" "$rounds" <<'PY'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
times = {}
for which in ("baseline", "candidate"):
    for r in range(1, rounds + 1):
        for b in json.load(open(f"{work}/{which}-{r}.json"))["benchmarks"]:
            if b.get("aggregate_name") in ("stddev", "cv"):
                continue
            times.setdefault(b["name"].split("/min_time")[0], {}).setdefault(which, []).append(b["real_time"])
# The spread: each round's ratio, of the two runs made one after the other.
print(f"| case | baseline (median of {rounds}) | candidate | candidate/baseline | per round |")
print("|---|---|---|---|---|")
worst = 0
for name, t in times.items():
    b, c = statistics.median(t["baseline"]), statistics.median(t["candidate"])
    worst = max(worst, c / b)
    each = [tc / tb for tb, tc in zip(t["baseline"], t["candidate"])]
    print(f"| {name} | {b:.3f} | {c:.3f} | {c / b:.3f} | {min(each):.3f}–{max(each):.3f} |")
print(f"\nslowest ratio: {worst:.3f}")
PY
