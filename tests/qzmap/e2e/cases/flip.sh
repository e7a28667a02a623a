ok generate g --size 256
ok flip g --out f
probe flipped g/levels.png f/levels.png 256 || fail "levels.png not flipped"
probe flipped g/land.png f/land.png 256 || fail "land.png not flipped"
# The cell rows of the grid flip, its border row stays last.
probe flipped g/heights.png f/heights.png 256 || fail "heights.png not flipped"
ok flip f
same g/levels.png f/levels.png
same g/heights.png f/heights.png
no_leftovers
