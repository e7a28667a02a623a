#!/usr/bin/env bash
# The WebAssembly package's tests: builds it (scripts/build-wasm.sh), then
# compares it with the native shared library of a built native tree (its
# qz_wasm_peer and the hosts' qz_host_checker): the hosts' known answers,
# and random cases for a few fixed seeds; then installs the packed tarball
# in a fresh folder as a JavaScript developer would, type-checks a
# TypeScript consumer against its declarations, and runs the same work in
# Node and in headless chromium, which must give the same digests.
#   test-wasm.sh [NATIVE_TREE]     (default build/native)
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build/native}
peer=$native/tests/wasm/qz_wasm_peer
checker=$native/tests/hosts/qz_host_checker
out=build/wasm
./scripts/install-npm-packages.sh "$PWD/tests/wasm/browser"

tarball=$(./scripts/build-wasm.sh)
entry=$out/package/index.mjs
echo "wasm: $(basename "$tarball"), $(stat -c %s "$tarball") bytes packed;" \
     "QZRandomMapFuncs.wasm $(stat -c %s "$out/package/QZRandomMapFuncs.wasm") bytes"

# The build's own SIMD128 inversion kernels against the rules.
timeout 120 node "$out/core/qz_wasm_level_divisor_check.js"
timeout 60 node tests/wasm/api_errors.mjs "$entry"
timeout 120 node tests/wasm/known_answers.mjs "$entry" "$peer" "$checker" "$out/known-answers.report"
# Each seed names its cases: a failure prints the case line to replay.
for seed in 20270104 4099; do
  timeout 300 node tests/wasm/differential.mjs "$entry" "$peer" "$seed" 400 3
done

consumer=$out/consumer
rm -rf "$consumer"
mkdir -p "$consumer"
cp tests/wasm/consumer/consumer.mjs tests/wasm/consumer/consumer_work.mjs \
   tests/wasm/consumer/index.html "$consumer/"
(cd "$consumer" && npm init -y >/dev/null &&
 timeout 120 npm install --no-audit --no-fund --loglevel=error "$tarball" >/dev/null)
# The declarations as a TypeScript developer meets them: a consumer that
# uses every export must type-check strictly against the installed package,
# and must not once a declaration is wrong (QZSwapRows taking heights).
tsc=(timeout 60 "$PWD/tests/wasm/browser/node_modules/.bin/tsc" --noEmit --strict
     --target es2022 --module nodenext --moduleResolution nodenext consumer_types.mts)
cp tests/wasm/consumer/consumer_types.mts "$consumer/"
(cd "$consumer" && "${tsc[@]}")
fault=$out/types-fault
rm -rf "$fault"
mkdir -p "$fault/node_modules"
cp -r "$consumer/node_modules/qzrandommap" "$fault/node_modules/"
cp tests/wasm/consumer/consumer_types.mts "$fault/"
sed -i 's/QZSwapRows(map: Uint8Array/QZSwapRows(map: Int16Array/' "$fault/node_modules/qzrandommap/index.d.ts"
if (cd "$fault" && "${tsc[@]}" >/dev/null); then
  echo "wasm types: tsc accepted a wrong declaration of QZSwapRows"
  exit 1
fi
echo "wasm types: the consumer type-checks strictly; a wrong declaration is refused"
(cd "$consumer" && timeout 60 node consumer.mjs) >"$out/consumer-node.json"
timeout 120 node tests/wasm/browser/run_page.mjs "$consumer" >"$out/consumer-browser.json"
if ! cmp -s "$out/consumer-node.json" "$out/consumer-browser.json"; then
  echo "wasm consumer: Node and chromium disagree:"
  cat "$out/consumer-node.json" "$out/consumer-browser.json"
  exit 1
fi
echo "wasm consumer: Node and chromium agree: $(cat "$out/consumer-node.json")"
