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
