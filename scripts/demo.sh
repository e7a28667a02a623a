#!/usr/bin/env bash
# The demo: sets up the machine, builds qzmap.exe and the DLL it loads in
# the Win32 tree, then drives QZRandomMapFuncs.dll through the Win32 qzmap
# under Wine: generates a 512 map, renders its relief (also turned and from
# straight above), inverts it, moves its sea level, flips it, re-imports its
# level map and renders again. Everything lands in out/demo/.
# The map comes from a fixed seed, so every run draws the same pictures.
# What the set-up and the build print goes to out/demo.log, whose end is
# shown when they fail; the terminal gets the demo's own lines.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/win32
out=$root/out/demo
log=$root/out/demo.log

if [ "${1:-}" != --steps ]; then
  mkdir -p "$root/out"
  echo "Setting up and building qzmap.exe and QZRandomMapFuncs.dll in build/win32 (log: $log)"
  configure() {
    [ -f "$build/CMakeCache.txt" ] ||
      cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
  }
  if ! { "$root/scripts/setup.sh" && configure && cmake --build "$build" --target qzmap; } >"$log" 2>&1; then
    echo "demo: the set-up or the build failed; the end of $log:" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
  # WGL needs an X display: a virtual one for the length of the demo.
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --steps
fi

export WINEPREFIX=$build/wineprefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
"$root/scripts/wine-start.sh"

mkdir -p "$out"
cd "$out"
qzmap() {
  echo "+ qzmap $*"
  wine "$build/bin/qzmap.exe" "$@" | tr -d '\r'
}
view=(--width 1024 --height 768)
# The second of the library's clock whose map the demo shows: the map that
# QZGenRandom made when its clock read 26 seconds. Its heights stay within
# the level range, so the inverted and re-imported maps show no wrapped levels.
seed=26

qzmap generate generated --size 512 --seed "$seed" --force
qzmap preview generated relief-1-generated.png "${view[@]}"
# The same map turned a third of the way round, seen from lower down, and
# straight from above, where row 0 lies at the top as in its levels.png.
qzmap preview generated relief-1-turned.png "${view[@]}" --azimuth 120 --elevation 30
qzmap preview generated relief-1-top.png --width 768 --height 768 --top
qzmap invert generated --out inverted --force
qzmap preview inverted relief-2-inverted.png "${view[@]}"
# The lowest sea level that leaves at most 65% of the map land.
qzmap sea inverted --land 65 --out sea-moved --force
qzmap preview sea-moved relief-3-sea-moved.png "${view[@]}"
qzmap flip sea-moved --out flipped --force
qzmap preview flipped relief-4-flipped.png "${view[@]}"
sea_level=$(jq -r .seaLevel flipped/map.json)
qzmap import flipped/levels.png reimported --height-range 512 --sea-level "$sea_level" --force
qzmap preview reimported relief-5-reimported.png "${view[@]}"

echo
echo "Pictures:"
for png in relief-*.png; do echo "  $out/$png"; done
echo "Maps (each a folder of map.json, heights.png, levels.png, land.png):"
for map in generated inverted sea-moved flipped reimported; do echo "  $out/$map/"; done
echo
wine "$build/bin/qzmap.exe" info generated | tr -d '\r'
echo
wine "$build/bin/qzmap.exe" info reimported | tr -d '\r'
