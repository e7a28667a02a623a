ok generate g --size 256
ok invert g --out i
has "wrote i"
differ g/heights.png i/heights.png
ok info i
ok invert i
same g/heights.png i/heights.png
# The original is untouched by --out; edits without --out change the map.
cp -r g before
ok invert g; differ before/heights.png g/heights.png
no_leftovers
