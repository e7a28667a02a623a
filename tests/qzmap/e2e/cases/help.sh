ok --help; has "generate"; has "preview"
for cmd in generate import invert sea flip preview run info export; do
  ok "$cmd" --help; has "Usage"; has "$cmd"
done
expect_error 2 "frobnicate: is not a subcommand" frobnicate
expect_error 2 "frobnicate: is not a subcommand" help frobnicate
expect_error 2 "required" generate
# "help SUB" is "SUB --help".
for cmd in generate import invert sea flip preview run info export; do
  ok "$cmd" --help; wanted=$out
  ok help "$cmd"; [ "$out" = "$wanted" ] || fail "help $cmd differs from $cmd --help"
done
ok help; has "generate"
# A mistyped subcommand, step or option is named as typed, with the nearest
# one; the words around an unknown option are not taken for arguments.
while IFS='|' read -r text args; do
  eval "set -- $args"
  expect_error 2 "$text" "$@"
done <<'TABLE'
genrate: is not a subcommand; did you mean generate?|genrate m
genrate: is not a subcommand; did you mean generate?|help genrate
exprot: is not a subcommand; did you mean export?|exprot m x.r16
--verison: is not an option of qzmap; did you mean --version?|--verison
--sise: is not an option of generate; did you mean --size?|generate --sise 256 x
--sise: is not an option of generate; did you mean --size?|generate --sise
--exag: is not an option of preview; did you mean --exaggeration?|preview m p.png --exag 2
--jsno: is not an option of info; did you mean --json?|info m --jsno
--frobnicate: is not an option of sea (try qzmap --help)|sea m --frobnicate=3
--threads: is not an option of view|view m --threads 4
--parents: is not an option of view|view m --parents
TABLE
[ ! -e 256 ] && [ ! -e x ] && [ ! -e p.png ] || fail "a refused option wrote: $(ls)"
# Values that look like options are values: a negative number, and the
# word after an option that takes one.
small_map m
ok sea m --land 50 -o -m; [ -f ./-m/map.json ] || fail "sea -o -m wrote no map"
ok preview m ./-p.png -W 16 -H 16 --azimuth -45; [ -f ./-p.png ] || fail "preview to ./-p.png wrote nothing"
ok run m -o --weird flip; [ -f ./--weird/map.json ] || fail "run -o --weird wrote no map"
# view's help lists what the window uses: no --parents, no --threads.
ok view --help
for option in --width --height --exaggeration --azimuth --elevation --fov --top; do has "$option"; done
[[ $out != *--parents* && $out != *--threads* ]] || fail "view --help lists options view does not use: $out"
ok preview --help; has "--parents"; has "--threads"
