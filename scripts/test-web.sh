#!/usr/bin/env bash
# The map studio's test: builds the page (scripts/build-web.sh) and drives
# it in headless chromium against the tool of a built native tree
# (tests/web/studio_test.mjs): pictures against qzmap preview's, downloads
# and keys against qzmap's files and commands, imports, the keyboard.
#   test-web.sh [NATIVE_TREE]     (default build/native)
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build/native}
folder=$(./scripts/build-web.sh)
timeout 180 node tests/web/studio_test.mjs "$folder" "$PWD/$native/tools/qzmap/qzmap" \
  "$PWD/$native/tests/qzmap/qzmap_picture_diff" "$PWD/build/web-test"
