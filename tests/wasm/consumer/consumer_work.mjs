// What a JavaScript developer does with the package, the same in Node and
// in the browser: generate a map for a seed, edit it, record its relief.
// Returns the digests of every result, which must agree between the two.

function digest(array) {
  const bytes = new Uint8Array(array.buffer, array.byteOffset, array.byteLength);
  let value = 0x811c9dc5;
  for (let i = 0; i < bytes.length; ++i) value = Math.imul(value ^ bytes[i], 0x01000193) >>> 0;
  return value.toString(16).padStart(8, '0');
}

export function work(q) {
  const n = 256, seaLevel = 100, out = {};
  const map = q.createMap(n, n);
  q.QZGenRandom(map.heightGrid, map.landMask, map.levelMap, n, n, n, seaLevel, 20270104);
  out.generated = [digest(map.heightGrid), digest(map.landMask), digest(map.levelMap)];
  q.QZInvertHeightMap(map.heightGrid, map.landMask, map.levelMap, n, n, n, seaLevel);
  out.inverted = [digest(map.heightGrid), digest(map.landMask), digest(map.levelMap)];
  q.QZMoveSeaLevel(map.landMask, map.levelMap, n, n, 40);
  q.QZSwapRows(map.levelMap, n, n);
  out.edited = [digest(map.landMask), digest(map.levelMap)];
  // A level map read back as a height grid, with heightScale 4.
  q.QZProcessAfterLoadBMP(map.heightGrid, map.levelMap, map.landMask, n, n, 1024, 40);
  out.loaded = [digest(map.heightGrid), digest(map.landMask)];
  const relief = q.QZDrawPic3D(map.heightGrid, n, n, 1024, 40, 0.5);
  out.relief = [relief.strips, relief.vertices.length / 3, digest(relief.stripFirstVertex),
                digest(relief.colours), digest(relief.vertices)];
  try {
    q.QZGenRandom(map.heightGrid, map.landMask, map.levelMap, n, n + 1, n, seaLevel, 1);
    out.refusal = 'none';
  } catch (error) {
    out.refusal = `${error.name}: ${error.message}`;
  }
  out.untouched = digest(map.heightGrid) === out.loaded[0];
  return out;
}
