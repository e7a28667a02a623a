#!/usr/bin/env bash
# Runs a Win32 host under Wine and hands its report to the native checker.
#   check_host.sh CHECKER HOST.exe             passes when the report agrees
#   check_host.sh --tamper CHECKER HOST.exe    passes when the checker rejects
#                                              the report with one digest digit
#                                              changed and one line left out
set -uo pipefail
tamper=0
if [ "${1:-}" = --tamper ]; then tamper=1; shift; fi
checker=$1 host=$2

if [ ! -x "$checker" ]; then
  echo "check_host: no native checker at $checker" >&2
  exit 1
fi
report=$(mktemp)
verdict=$(mktemp)
trap 'rm -f "$report" "$verdict"' EXIT

"${QZ_WINE:-wine}" "$host" >"$report"
host_status=$?
echo "check_host: $(basename "$host") exited with $host_status after $(wc -l <"$report") lines"

if [ "$tamper" = 1 ]; then
  # The last digit of a generated grid's digest changed; a flipped map dropped.
  awk '$1 == "gen-512" && $2 == "grid" { $4 = substr($4, 1, 7) (substr($4, 8) == "0" ? "1" : "0") }
       !($1 == "swap-37x53" && $2 == "map")' "$report" >"$report.tampered"
  mv "$report.tampered" "$report"
  "$checker" <"$report" >"$verdict" 2>&1
  checker_status=$?
  cat "$verdict"
  grep -q '^gen-512 grid differs$' "$verdict" && grep -q '^missing: swap-37x53 map ' "$verdict" &&
    [ "$checker_status" = 1 ] && [ "$host_status" = 0 ]
  exit
fi

"$checker" <"$report"
checker_status=$?
[ "$host_status" = 0 ] && [ "$checker_status" = 0 ]
