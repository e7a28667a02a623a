#!/usr/bin/env bash
# Installs the npm packages that tests drive (the browser driver, the glTF
# clients) into node_modules/ beside each lock file, exactly as the lock
# pins them, with the machine's npm. Idempotent: a folder is skipped while
# its node_modules/ holds what its present lock file installed. Only the
# tests need these: the demo and the builds take nothing from npm.
#
#   scripts/install-npm-packages.sh            every folder the tests use
#   scripts/install-npm-packages.sh DIR...     those folders
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$top/tests/wasm/browser" "$top/tests/qzmap/gltf"
command -v npm >/dev/null || { echo "install-npm-packages: no npm (scripts/setup.sh installs it)" >&2; exit 1; }
for dir in "$@"; do
  stamp=$dir/node_modules/.qz-lock-sha256
  want=$(sha256sum "$dir/package-lock.json" | cut -d' ' -f1)
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && continue
  echo "install-npm-packages: npm ci in $dir" >&2
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >&2)
  echo "$want" >"$stamp"
done
