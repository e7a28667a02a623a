# Every PNG the tool writes passes pngcheck (a program of the build machine).
command -v pngcheck >/dev/null || skip "no pngcheck (scripts/setup.sh installs it)"
ok generate m --size 256 --seed 3
ok invert m --out inverted
ok sea m --out sea --level 60
ok flip m --out flipped
ok import m/levels.png imported
[ -f ramp.png ] || probe ramp ramp.png 40 30
ok import ramp.png ramp
ok preview m p.png --width 64 --height 48
ok export m h.png
ok export m cells.png --cells
ok generate big --size 1024 --seed 3 --threads 3  # large enough to be written in bands
ok invert big --threads 1
ok preview big big.png --width 1024 --height 768
count=0
while IFS= read -r f; do
  pngcheck -q "$f" >/dev/null || fail "pngcheck refuses $f: $(pngcheck "$f")"
  count=$((count + 1))
done < <(find . -name '*.png' ! -name ramp.png)
[ $count -eq 25 ] || fail "checked $count files, expected 25"
# The bytes do not depend on the threads that wrote them.
ok generate big1 --size 1024 --seed 3 --threads 1
ok invert big1 --threads 7
same_map big big1 || fail "the files depend on --threads"
expect_error 2 "--threads 0: is out of range 1..1024" generate x --threads 0
