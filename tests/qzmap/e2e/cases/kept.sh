# A person's session: a preview and notes kept inside the map folder.
ok generate m --size 256
ok preview m m/relief.png --width 64 --height 48
add_others m
before=$(others m)
probe ramp pic.png 256 256 || fail "no pic.png"
ok generate spare --size 256
add_others spare
spare_before=$(others spare)
for edit in "sea m --level 100" "invert m" "flip m" "sea m --land 30" "generate m --size 256 --force" \
            "import pic.png m --force" "invert m --out spare --force" "preview m m/relief.png --width 32 --height 24"; do
  ok $edit
  [ "$(others spare)" = "$spare_before" ] || fail "$edit: changed spare's other files"
  case $edit in
    preview*) ok info m ;;
    *"--out spare") same_map m spare && fail "$edit: spare is not the inverted map"
                    ok info spare ;;
    *) [ "$(others m)" = "$before" ] || fail "$edit: changed other files: $(others m)"
       ok info m ;;
  esac
done
ls m | grep -qx relief.png || fail "relief.png is gone"
[ "$(cat m/NOTES.txt)" = "my notes" ] || fail "NOTES.txt changed"
no_leftovers
# A folder of other things, with no map.json, never becomes a map.
mkdir -p keep && echo precious >keep/note.txt
for cmd in "generate keep --size 256" "import pic.png keep" "flip m --out keep" \
           "generate keep --size 256 --force" "flip m --out keep --force"; do
  expect_error 1 "keep: exists and is not a map folder" $cmd
done
[ "$(ls -A keep)" = note.txt ] && [ "$(cat keep/note.txt)" = precious ] || fail "keep/ was touched"
# An empty folder may become one.
mkdir empty && ok generate empty --size 256 && ok info empty
