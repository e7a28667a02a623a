#!/usr/bin/env bash
# The build refuses a core header in the tool: the probe, compiled as a
# file of the tool, fails for want of map_model.hpp, and nothing else.
#   core_include_check.sh BUILD_DIR
set -uo pipefail
log=$(cmake --build "$1" --target qzmap_core_include_probe 2>&1)
if [ $? -eq 0 ]; then
  echo "FAIL: a file of the tool compiled with #include \"map_model.hpp\""
  exit 1
fi
grep -q 'map_model.hpp' <<<"$log" || { echo "FAIL: the probe failed for another reason:"; echo "$log"; exit 1; }
echo "PASS: map_model.hpp is out of the tool's reach"
