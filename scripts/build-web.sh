#!/usr/bin/env bash
# Builds the map studio into build/web: the page (web/), the WebAssembly
# package (scripts/build-wasm.sh), qzmap's glb writer for wasm (web/glb) and fast-png with its two dependencies
# from web/package-lock.json, all under vendor/, so that the folder is
# static and needs nothing from another site. Prints the folder.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/web
./scripts/build-wasm.sh >/dev/null
# qzmap's glb writer, over zlib and libpng built for wasm.
png=$(./scripts/build-wasm-libpng.sh build/wasm-deps)
glb=build/wasm/glb
if [ ! -f "$glb/CMakeCache.txt" ]; then
  NODE_PATH=/usr/share/nodejs emcmake cmake -S web/glb -B "$glb" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQZ_WASM_PNG_PREFIX="$png" >/dev/null
fi
NODE_PATH=/usr/share/nodejs cmake --build "$glb" -j"${QZ_JOBS:-8}" >&2
deps=build/web-deps
if ! cmp -s web/package-lock.json "$deps/package-lock.json" 2>/dev/null || [ ! -d "$deps/node_modules" ]; then
  rm -rf "$deps"
  mkdir -p "$deps"
  cp web/package.json web/package-lock.json "$deps/"
  (cd "$deps" && timeout 120 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
rm -rf "$out"
mkdir -p "$out/vendor/qzrandommap" "$out/vendor/glb"
cp "$glb/QZGlbWriter.mjs" "$glb/QZGlbWriter.wasm" "$out/vendor/glb/"
cp web/*.html web/*.mjs web/*.css "$out/"
cp build/wasm/package/index.mjs build/wasm/package/QZRandomMapFuncs.mjs \
   build/wasm/package/QZRandomMapFuncs.wasm "$out/vendor/qzrandommap/"
for package in fast-png iobuffer fflate; do
  cp -r "$deps/node_modules/$package" "$out/vendor/"
done
echo "$PWD/$out"
