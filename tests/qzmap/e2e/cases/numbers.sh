# Every number option reads decimal digits as a person means them: a
# leading zero is a zero (010 is ten); hexadecimal, an empty value, blanks
# and trailing letters exit 2 naming the option, and nothing is written.
small_map m
cp -a m before
# Accepted: the value as it reads in decimal, checked against what was made.
ok generate g --size 0256 --sea-level 010 --seed 007
grep -q '"seaLevel": 10' g/map.json && grep -q '"seed": 7' g/map.json && grep -q '"rows": 256' g/map.json ||
  fail "generate --size 0256 --sea-level 010 --seed 007: $(cat g/map.json)"
ok sea m --level 010 --out s; grep -q '"seaLevel": 10' s/map.json || fail "sea --level 010: $(cat s/map.json)"
ok import ramp.png r --height-range 0512; grep -q '"heightRange": 512' r/map.json || fail "-r 0512"
ok preview m p.png -W 016 -H 0016; has "16 x 16"
ok export m x.r16 --offset 0300; has "sample = height + 300"
ok sea m --land 010 --out l; ok info l
[[ $out =~ land\ +([0-9.]+)% ]] && awk -v p="${BASH_REMATCH[1]}" 'BEGIN { exit !(p <= 10) }' ||
  fail "sea --land 010: $out"
ok preview m p.png -W 16 -H 16 --azimuth -045 --elevation 1e1 -e .5; has "exaggeration 0.5"
# A sign where the value may be negative, + included.
ok export m x.r16 --offset +300; has "sample = height + 300"
ok preview m p.png -W 16 -H 16 --azimuth +45
# Refused: exit 2, one line naming the option and what was typed.
while IFS='|' read -r text args; do
  eval "set -- $args"
  expect_error 2 "$text" "$@"
done <<'TABLE'
--sea-level 0x10: is not a decimal whole number|generate n --size 256 --sea-level 0x10
--sea-level "": is not a decimal whole number|generate n --size 256 --sea-level ""
--sea-level 12x: is not a decimal whole number|generate n --size 256 --sea-level 12x
--sea-level  12: is not a decimal whole number|generate n --size 256 --sea-level " 12"
--sea-level 1.5: is not a decimal whole number|generate n --size 256 --sea-level 1.5
--size 0x100: is not a decimal whole number|generate n --size 0x100
--size 99999999999: is out of range|generate n --size 99999999999
--seed 0x10: is not a decimal whole number (digits only)|generate n --size 256 --seed 0x10
--seed -1: is out of range 0..4294967295|generate n --size 256 --seed -1
--seed "": is not a decimal whole number|generate n --size 256 --seed ""
--seed 4294967296: is out of range 0..4294967295|generate n --size 256 --seed 4294967296
--height-range 0x200: is not a decimal whole number|import ramp.png n --height-range 0x200
--height-range "": is not a decimal whole number|import ramp.png n -r ""
--level 0x10: is not a decimal whole number|sea m --level 0x10
--level "": is not a decimal whole number|sea m --level ""
--land "": is not a decimal number|sea m --land ""
--land 0x10: is not a decimal number|sea m --land 0x10
--land inf: is not a decimal number|sea m --land inf
--land nan: is not a decimal number|sea m --land nan
--land 5%: is not a decimal number|sea m --land 5%
--width 0x20: is not a decimal whole number|preview m n.png --width 0x20
--height "": is not a decimal whole number|preview m n.png -H ""
--exaggeration 0x1p-3: is not a decimal number|preview m n.png -e 0x1p-3
--exaggeration 1e999: is out of range|preview m n.png -e 1e999
--azimuth 1,5: is not a decimal number|preview m n.png --azimuth 1,5
--elevation "": is not a decimal number|preview m n.png --elevation ""
--fov 30deg: is not a decimal number|preview m n.png --fov 30deg
--offset 0x10: is not a decimal whole number|export m n.r16 --offset 0x10
--exaggeration "": is not a decimal number|export m n.obj -e ""
--size +512: is not a decimal whole number (digits only)|generate n --size +512
--sea-level +1: is not a decimal whole number (digits only)|generate n --size 256 --sea-level +1
--seed +7: is not a decimal whole number (digits only)|generate n --size 256 --seed +7
--threads +4: is not a decimal whole number (digits only)|generate n --size 256 --threads +4
--height-range +512: is not a decimal whole number (digits only)|import ramp.png n -r +512
--sea-level -0: is not a decimal whole number (digits only)|import ramp.png n -l -0
--level +12: is not a decimal whole number (digits only)|sea m --level +12
--width +100: is not a decimal whole number (digits only)|preview m n.png -W +100
--height +16: is not a decimal whole number (digits only)|preview m n.png -H +16
--elevation +5: is not a decimal number (such as 12, 0.5 or 1e-6, no sign)|preview m n.png --elevation +5
--land +5: is not a decimal number|sea m --land +5
--exaggeration +1: is not a decimal number|export m n.obj -e +1
--size -512: is out of range 256..4096|generate n --size -512
--size 8192: is out of range 256..4096|generate n --size 8192
--height-range -512: is out of range 256..32768|import ramp.png n -r -512
--threads 1025: is out of range 1..1024|generate n --size 256 --threads 1025
--width 4097: is out of range 16..4096|preview m n.png -W 4097
--exaggeration 1e300: is out of range 0..3.4e+38 (above 0)|preview m n.png -e 1e300
--exaggeration 0: is out of range 0..3.4e+38 (above 0)|preview m n.png -e 0
--exaggeration 1e-50: is out of range 0..3.4e+38 (above 0)|export m n.obj -e 1e-50
--elevation -5: is out of range 0..90 degrees|preview m n.png --elevation -5
--azimuth -361: is out of range -360..360 degrees|preview m n.png --azimuth -361
--fov 0.5: is out of range 1..120 degrees|preview m n.png --fov 0.5
--land -1: is out of range 0..100 percent|sea m --land -1
--land 100.5: is out of range 0..100 percent|sea m --land 100.5
--lowest -32769: is out of range -32768..32767|import ramp.png n --lowest -32769
TABLE
[ ! -e n ] && [ ! -e n.png ] && [ ! -e n.r16 ] && [ ! -e n.obj ] || fail "a refused number wrote: $(ls)"
same_map m before || fail "a refused number changed m"
no_leftovers
