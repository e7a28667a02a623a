#!/usr/bin/env bash
# Builds the WebAssembly package with Debian's emscripten: the core in
# build/wasm/core, the package's folder in build/wasm/package, and the
# tarball npm pack makes of it, build/wasm/qzrandommap-1.0.0.tgz, whose path
# it prints.
set -euo pipefail
cd "$(dirname "$0")/.."
# emscripten's optimizer needs acorn, which Debian keeps here.
export NODE_PATH=/usr/share/nodejs
out=build/wasm
if [ ! -f "$out/core/CMakeCache.txt" ]; then
  emcmake cmake -S wasm -B "$out/core" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$out/core" -j"${QZ_JOBS:-8}" >&2
rm -rf "$out/package"
mkdir -p "$out/package"
cp wasm/package/index.mjs wasm/package/index.d.ts wasm/package/package.json \
   wasm/package/README.md LICENSE "$out/core/QZRandomMapFuncs.mjs" \
   "$out/core/QZRandomMapFuncs.wasm" "$out/package/"
(cd "$out" && npm pack --silent --pack-destination . ./package >/dev/null)
echo "$PWD/$out/qzrandommap-1.0.0.tgz"
