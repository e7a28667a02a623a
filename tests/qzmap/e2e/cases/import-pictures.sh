# Which pictures import reads as heights, with all their bits, and which as
# levels: another tool's 16-bit gray heightmap carrying alpha or a
# transparent gray (its nodata mark) and a 12-bit DEM's PGM are heights,
# alpha and tRNS left unread and named; 16-bit colour stays levels from its
# luma. The pictures are made here by e2e/test_picture.py.
picture() { python3 "$e2e/test_picture.py" "$@" || fail "test_picture.py $* failed"; }
heights_of() { probe pixels "$1/heights.png" | awk '{ print $1 - 32768 }'; }
n=257  # the grid of a 256 x 256 map
# k = i mod 4096 at sample i: every 12-bit height, 16 times over, and as
# 16 bits round(k x 65535 / 4095), the PNG export's own scale.
awk -v n=$n 'BEGIN { for (i = 0; i < n * n; i++) print i % 4096 }' >k.txt
awk '{ print int((2 * $1 * 65535 + 4095) / 8190) }' k.txt >k16.txt

# Gray + alpha, every seventh pixel transparent: all 16 bits are heights.
awk 'NR % 7 == 1 { print $1, 0; next } { print $1, 65535 }' k16.txt | picture png ga.png $n $n 4
ok import ga.png ga -r 4096
has "wrote ga (imported from ga.png, 256 x 256, height range 4096, heights from 16-bit samples, 0 = 0 and 65535 = 4095, the whole grid, its alpha channel ignored)"
heights_of ga | cmp -s - k.txt || fail "ga.png's heights are not its 4096 12-bit ones: $(heights_of ga | sort -un | wc -l) distinct"
# Gray with a tRNS chunk marking gray 0 transparent: the same heights.
picture png trns.png $n $n 0 0 <k16.txt
ok import trns.png trns -r 4096
has "heights from 16-bit samples, 0 = 0 and 65535 = 4095, the whole grid, its transparent gray (tRNS) ignored"
same ga/heights.png trns/heights.png
# Plain 16-bit gray says nothing was left unread.
picture png gray.png $n $n 0 <k16.txt
ok import gray.png gray -r 4096
[[ $out == *ignored* ]] && fail "gray.png has nothing to ignore: $out"
same ga/heights.png gray/heights.png

# A 12-bit DEM as PGM: samples 0 and 4095 stand for the lowest and highest
# heights, so with a height range of 4096 each sample is its height.
picture pnm dem4095.pgm P5 $n $n 4095 <k.txt
ok import dem4095.pgm dem -r 4096
has "256 x 256, height range 4096, heights from samples of maximum 4095, 0 = 0 and 4095 = 4095, the whole grid"
same ga/heights.png dem/heights.png
# Maximum 1000: height = round(sample x 4095 / 1000), halves up (500 ->
# 2047.5 -> 2048); or, with --highest 1000, the samples themselves.
awk '{ print $1 % 1001 }' k.txt >s1000.txt
picture pnm dem1000.pgm P5 $n $n 1000 <s1000.txt
ok import dem1000.pgm d1000 -r 4096
has "heights from samples of maximum 1000, 0 = 0 and 1000 = 4095"
heights_of d1000 | cmp -s - <(awk '{ print int((2 * $1 * 4095 + 1000) / 2000) }' s1000.txt) ||
  fail "dem1000.pgm's heights are not round(sample x 4095 / 1000)"
ok import dem1000.pgm own -r 1024 --highest 1000
has "0 = 0 and 1000 = 1000"
heights_of own | cmp -s - s1000.txt || fail "dem1000.pgm --highest 1000: the heights are not its samples"
# --cells reads one sample per cell of a nodata-marked picture too.
ok import ga.png cells -r 4096 --cells
has "257 x 257, height range 4096, heights from 16-bit samples"; has "one per cell"; has "its alpha channel ignored"

# 16-bit colour, as PNG (with alpha or not) and as PPM, holds levels: the
# luma of each sample's high byte, the picture's own size.
rgb="4863 43776 65535  65535 255 1  32896 32896 32896  0 0 0  65535 65535 65535  2815 5375 7935"
lumas="135 76 128 0 255 18"
echo "$rgb" | picture png rgb16.png 3 2 2
echo "$rgb" | awk '{ for (i = 1; i <= NF; i += 3) printf "%s %s %s 1234 ", $i, $(i + 1), $(i + 2) }' |
  picture png rgba16.png 3 2 6
echo "$rgb" | picture pnm rgb16.ppm P6 3 2 65535
for f in rgb16.png rgba16.png rgb16.ppm; do
  ok import "$f" "c-$f"
  [ "$out" = "wrote c-$f (imported from $f, 2 x 3, height range 256)" ] || fail "$f: $out"
  [ "$(probe pixels "c-$f/levels.png" | tr '\n' ' ')" = "$lumas " ] ||
    fail "$f's levels are $(probe pixels "c-$f/levels.png" | tr '\n' ' '), not the lumas $lumas"
  expect_error 2 "--lowest: applies to 16-bit grayscale pictures only" import "$f" x --lowest 0
done
# 8-bit gray and a PGM of at most 255 stay levels, scaled to 0..255.
echo "0 50 100" | picture pnm g100.pgm P5 3 1 100
ok import g100.pgm g100
[ "$(probe pixels g100/levels.png | tr '\n' ' ')" = "0 128 255 " ] || fail "g100.pgm's levels"
[ ! -e x ] || fail "a refused import wrote x"
no_leftovers
