#!/usr/bin/env bash
# The bash completion of qzmap, called as bash calls it (COMP_WORDS and
# COMP_CWORD set, the function named by `complete`): what it offers for a
# table of command lines, and, for every subcommand and step of run,
# exactly the options that qzmap's own --help lists.
# usage: completion_check.sh QZMAP COMPLETION_SCRIPT WORKDIR
set -uo pipefail
qzmap=$1 script=$2 work=$3
rm -rf "$work" && mkdir -p "$work/my map" "$work/mine" && cd "$work" || exit 1
touch pic.png heights.r16
# shellcheck disable=SC1090
. "$script" || { echo "FAIL: $script does not source"; exit 1; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

function_name=$(complete -p qzmap 2>/dev/null | sed -n 's/.*-F \([^ ]*\) qzmap$/\1/p')
[ -n "$function_name" ] || { echo "FAIL: no completion function for qzmap"; exit 1; }

# offered WORD...: what the completion offers for the words, the last one
# being completed, one sorted line.
offered() {
  COMP_WORDS=(qzmap "$@")
  COMP_CWORD=$#
  COMP_LINE="qzmap $*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function_name" qzmap "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort -u | tr '\n' ' ' | sed 's/ $//'
}

while IFS='|' read -r words expected; do
  eval "set -- $words"
  got=$(offered "$@")
  [ "$got" = "$expected" ] || fail "qzmap $words: offered '$got', expected '$expected'"
done <<'TABLE'
gen|generate
i|import info invert
help v|view
help pre|preview
--v|--version
generate --si|--size
generate m --size ""|1024 2048 256 4096 512
generate m --sea-level ""|
export m x.obj -f ""|glb obj png raw
export m x.obj --format p|png
sea m -|--force --help --land --level --out --parents --threads -h -l -o
view m --t|--top
info m --|--help --json
preview m p|pic.png
import h|heights.r16
invert m -o mi|mine
run m -o mi|mine
run m inv|invert
run m invert sea --l|--land --level
run m sea --level 3 preview out.png --t|--top
run m --t|--threads
preview my|my map
TABLE

# Every subcommand's options as its --help lists them (run's own: those
# before its steps' part), and each step's as run's help lists them.
help_options() {  # the options of one "Options:" block of help text on stdin
  awk '/^Options:/ { on = 1; next } on && /^$/ { exit } on' |
    grep -oE '^  (-[A-Za-z],)?--[a-z-]+' | tr ',' '\n' | tr -d ' ' | LC_ALL=C sort -u | tr '\n' ' ' |
    sed 's/ $//'
}
for sub in generate import invert sea flip preview view run info export; do
  listed=$("$qzmap" "$sub" --help | tr -d '\r' | help_options)
  got=$(offered "$sub" m -)
  [ -n "$listed" ] && [ "$got" = "$listed" ] || fail "$sub: completion offers '$got', --help lists '$listed'"
done
for step in sea preview; do
  listed=$("$qzmap" help run | tr -d '\r' | awk -v s="Usage: $step " 'index($0, s) == 1 { on = 1 } on' |
           help_options)
  got=$(offered run m "$step" x -)
  [ -n "$listed" ] && [ "$got" = "$listed" ] || fail "step $step: completion offers '$got', run's help lists '$listed'"
done
[ $failures -eq 0 ] && echo "completion: every case and every subcommand's options match"
exit $((failures > 0))
