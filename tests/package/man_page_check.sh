#!/usr/bin/env bash
# The installed manual page qzmap(1) reads as a man page made from the
# manual: man's index (lexgrog, as mandb and apropos read it) finds its
# NAME line, and rendered it has the synopsis, every section of the
# manual, every subcommand, options as typed (--size, not an en dash) and
# no Markdown left over.
# usage: man_page_check.sh PAGE MANUAL
set -uo pipefail
page=$1 manual=$2
status=0
fail() { echo "FAIL: $*"; status=1; }

whatis=$(lexgrog "$page" 2>&1) || fail "lexgrog finds no NAME section: $whatis"
[[ $whatis == *'"qzmap - generate, import, edit, preview and show terrain maps'* ]] ||
  fail "NAME line: $whatis"
text=$(MANWIDTH=100 MAN_KEEP_FORMATTING=0 man --warnings=w -l "$page" 2>man-warnings.txt | col -bx)
grep -v -e 'cannot adjust line' -e 'table wider than line width' -e 'table squeezed' \
     -e "^  *file '<standard input>'" -e "^warning: file '<standard input>'" man-warnings.txt |
  grep . && fail "man warns about $page"
rm -f man-warnings.txt
head -1 <<<"$text" | grep -q '^QZMAP(1) .*User Commands' || fail "title line: $(head -1 <<<"$text")"
for heading in NAME SYNOPSIS DESCRIPTION; do
  grep -qx "$heading" <<<"$text" || fail "no $heading section"
done
while IFS= read -r section; do
  grep -qx "$section" <<<"$text" || fail "the manual's section '$section' is not in the page"
done < <(sed -n 's/^## //p' "$manual")
for sub in generate import invert sea flip preview view run info export; do
  grep -qw -- "$sub" <<<"$text" || fail "no $sub in the page"
done
# Options as typed, not set as en dashes (as typography would make "--").
grep -qx ' *qzmap --version' <<<"$text" || fail "the synopsis lacks 'qzmap --version'"
grep -n -- '–[a-z]' <<<"$text" | head -3 | grep . && fail "options set with en dashes"
grep -q -- '--size' <<<"$text" || fail "options are not typed as --option"
grep -n -e '](' -e '`' -e '\*\*' <<<"$text" | head -3 | grep . && fail "Markdown left in the page"
# A man page has no links to follow: their words stay, not where they led.
grep -n -e '\.md#' -e '\.md>' <<<"$text" | head -3 | grep . && fail "link targets left in the page"
[ $status -eq 0 ] && echo "$(basename "$page"): NAME found, $(grep -c . <<<"$text") lines, every section of the manual"
exit $status
