#!/usr/bin/env bash
# Runs a host of the 32-bit DLL and the same host of the 64-bit DLL, both
# under Wine, and compares their reports line by line: every buffer digest
# and OpenGL call stream must be the same. Generations are left out, as
# their seeds come from the clock of each run (the checker recomputes those
# for the seed each report gives); the two reports must still list the
# same lines, generations included.
#   compare_reports.sh HOST32.exe HOST64.exe
# Exits with 77 (skipped) when there is no 32-bit host, i.e. no 32-bit tree.
set -uo pipefail
host32=$1 host64=$2
if [ ! -f "$host32" ]; then
  echo "compare_reports: no 32-bit host at $host32 (build the 32-bit tree first)"
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The 32-bit host through the wrapper, which picks the 32-bit loader.
wine "$host32" >"$dir/32" || { echo "compare_reports: $(basename "$host32") (32-bit) failed"; exit 1; }
"${QZ_WINE:-wine}" "$host64" >"$dir/64" ||
  { echo "compare_reports: $(basename "$host64") (64-bit) failed"; exit 1; }

for bits in 32 64; do
  cut -d' ' -f1,2 "$dir/$bits" >"$dir/$bits.lines"
  awk 'NR == FNR { if ($2 == "clock") clocked[$1] = 1; next } !($1 in clocked)' \
    "$dir/$bits" "$dir/$bits" >"$dir/$bits.compared"
done
if ! diff "$dir/32.lines" "$dir/64.lines" >/dev/null; then
  echo "compare_reports: the reports list different lines (< 32-bit, > 64-bit):"
  diff "$dir/32.lines" "$dir/64.lines"
  exit 1
fi
if ! diff "$dir/32.compared" "$dir/64.compared"; then
  echo "compare_reports: the 64-bit DLL's results differ (< 32-bit, > 64-bit)"
  exit 1
fi
compared=$(wc -l <"$dir/64.compared")
cases=$(cut -d' ' -f1 "$dir/64.compared" | sort -u | wc -l)
generations=$(awk '$2 == "clock"' "$dir/64" | wc -l)
if [ "$cases" -lt 50 ]; then
  echo "compare_reports: only $cases cases to compare"
  exit 1
fi
echo "compare_reports: $compared lines of $cases cases identical; $generations generations left to the checker"
