#!/usr/bin/env bash
# Installs the .glb export's clients (package.json: the Khronos glTF
# Validator, three.js, playwright-core) into node_modules/ here, exactly as
# package-lock.json pins them, with the machine's npm. Idempotent: skipped
# while node_modules/ holds what this lock file installed.
set -euo pipefail
cd "$(dirname "$0")"
stamp=node_modules/.qzmap-lock-sha256
want=$(sha256sum package-lock.json | cut -d' ' -f1)
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && exit 0
command -v npm >/dev/null || { echo "install.sh: no npm (it comes with Node.js)" >&2; exit 1; }
npm ci --no-audit --no-fund --loglevel=error >&2
echo "$want" >"$stamp"
