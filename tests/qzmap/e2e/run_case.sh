#!/usr/bin/env bash
# One end-to-end case of qzmap, one ctest test each:
#   run_case.sh CASE WORKDIR QZMAP QZMAP_HOOKED PNG_PROBE [RUNNER]
# runs cases/CASE.sh in WORKDIR, made empty first. QZMAP is the shipped tool,
# QZMAP_HOOKED its test build (qz_hooked); RUNNER (e.g. wine) runs the
# programs of a cross build.
set -uo pipefail

# The sanitizer build preloads its runtime and Mesa's driver for the
# programs (tests/qzmap/CMakeLists.txt). The script itself runs without
# them: a bash under LeakSanitizer checks for leaks at the end of every
# subshell, which made a case many times slower.
if [ -n "${LD_PRELOAD:-}" ]; then
  exec env -u LD_PRELOAD QZMAP_E2E_PRELOAD="$LD_PRELOAD" "$0" "$@"
fi
tool_env=()
[ -n "${QZMAP_E2E_PRELOAD:-}" ] && tool_env=(env "LD_PRELOAD=$QZMAP_E2E_PRELOAD")

case_name=$1 work=$2 qzmap=$3 qzmap_hooked=$4 probe=$5 runner=${6:-}
e2e=$(cd "$(dirname "$0")" && pwd)
limit=""  # e.g. "timeout 30": a command that would hang fails instead
[ -f "$e2e/cases/$case_name.sh" ] || { echo "FAIL [$case_name]: unknown case" >&2; exit 1; }
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

# shellcheck source=lib.sh
. "$e2e/lib.sh"
# shellcheck disable=SC1090
. "$e2e/cases/$case_name.sh"
[ "$failures" -eq 0 ] && echo "PASS [$case_name]"
exit $((failures > 0))
