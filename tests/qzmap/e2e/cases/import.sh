ok generate g --size 256
ok import g/levels.png m --height-range 512 --sea-level 100
same g/levels.png m/levels.png
ok info m
# Levels 0..255 times heightScale 2; the border holds midHeight 256.
has "height range  512 (2 height units per level)"; has "sea level     100"
[[ $out =~ heights\ +([-0-9]+)\ \.\.\ ([-0-9]+) ]] || fail "no heights line: $out"
[ $((BASH_REMATCH[2] % 2)) -eq 0 ] && [ "${BASH_REMATCH[1]}" -ge 0 ] || fail "heights ${BASH_REMATCH[0]}"
# Without a height range, the picture's side (at least 256) is used.
ok import g/levels.png d
ok info d; has "height range  256"
# A colour picture is imported through its luma.
ok preview g colour.png --width 64 --height 48
ok import colour.png c --sea-level 60
ok info c; has "48 x 64 cells"
no_leftovers
