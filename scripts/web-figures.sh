#!/usr/bin/env bash
# The map studio's figures on this machine (docs/performance.md), and its
# screenshot in docs/: not part of the tests.
#   web-figures.sh [SCREENSHOT]    (default docs/studio.png)
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(./scripts/build-web.sh)
timeout 280 node tests/web/figures.mjs "$folder" "${1:-docs/studio.png}"
