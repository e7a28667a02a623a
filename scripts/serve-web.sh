#!/usr/bin/env bash
# Builds the map studio and serves it on localhost (default port 8000):
#   serve-web.sh [PORT]     then open http://localhost:PORT/
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(./scripts/build-web.sh)
echo "serving the studio at http://localhost:${1:-8000}/"
exec python3 -m http.server --bind 127.0.0.1 --directory "$folder" "${1:-8000}"
