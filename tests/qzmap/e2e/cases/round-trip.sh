# The generated level map imported, then inverted twice: the same grid.
ok generate g --size 512
ok import g/levels.png m --height-range 512 --sea-level 128
ok invert m --out once
differ m/heights.png once/heights.png
ok invert once --out twice
same m/heights.png twice/heights.png
same m/levels.png twice/levels.png
same m/land.png twice/land.png
