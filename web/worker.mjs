// The studio's library work, off the page's thread: it holds the map and
// its undo history, makes every change through the WebAssembly package, and
// sends back the map and its relief streams, ready for WebGL buffers.
import * as qz from './vendor/qzrandommap/index.mjs';

const HISTORY_BYTES = 256 * 1024 * 1024;  // as qzmap view keeps its earlier maps
const COARSE_CELLS = 128;

let map = null;            // { rows, cols, heightRange, seaLevel, seed, grid, levels, land }
let exaggeration = 0.5;
let history = [];          // earlier maps, the last one at the end
let lastWasSlider = false;

const copyMap = (m) => ({ ...m, grid: m.grid.slice(), levels: m.levels.slice(), land: m.land.slice() });
const mapBytes = (m) => m.grid.byteLength + m.levels.byteLength + m.land.byteLength;

function remember() {
  history.push(copyMap(map));
  let bytes = history.reduce((sum, m) => sum + mapBytes(m), 0);
  while (history.length > 1 && bytes > HISTORY_BYTES) bytes -= mapBytes(history.shift());
}

// A quad strip as a triangle strip, with the colour each pair of vertices
// takes, per vertex. OpenGL (Mesa) splits quad (a0 b0 b1 a1) of a strip
// a0 b0 a1 b1 ... along a0-b1; a triangle strip of the pairs swapped,
// b0 a0 b1 a1 ..., makes the same two triangles, so it draws the pixels
// the preview draws (the other diagonal moved 20 % of them).
function swapPairs(vertices) {
  for (let i = 0; i + 5 < vertices.length; i += 6) {
    for (let k = i; k < i + 3; ++k) {
      const first = vertices[k];
      vertices[k] = vertices[k + 3];
      vertices[k + 3] = first;
    }
  }
}

function gpuRelief(relief, scale) {
  const vertexCount = relief.vertices.length / 3;
  const colours = new Uint8Array(vertexCount * 3);
  for (let s = 0; s < relief.strips; ++s) {
    const first = relief.stripFirstVertex[s], end = relief.stripFirstVertex[s + 1];
    const firstColour = relief.stripFirstColour[s];
    const lastColour = relief.stripFirstColour[s + 1] - 1;  // the closing pair keeps it
    for (let v = first; v < end; ++v) {
      const c = 3 * Math.min(firstColour + ((v - first) >> 1), lastColour);
      for (let k = 0; k < 3; ++k) colours[3 * v + k] = Math.round(relief.colours[c + k] * 255);
    }
  }
  swapPairs(relief.vertices);
  return { vertices: relief.vertices, colours, stripFirstVertex: relief.stripFirstVertex, scale };
}

// Every k-th sample, k the step that leaves at most COARSE_CELLS a side.
function coarseGrid() {
  const k = Math.max(1, Math.ceil(Math.max(map.rows, map.cols) / COARSE_CELLS));
  if (k === 1 || map.rows % k || map.cols % k) return null;
  const rows = map.rows / k, cols = map.cols / k;
  const grid = new Int16Array((rows + 1) * (cols + 1));
  for (let r = 0; r <= rows; ++r) {
    for (let c = 0; c <= cols; ++c) grid[r * (cols + 1) + c] = map.grid[r * k * (map.cols + 1) + c * k];
  }
  return { grid, rows, cols, k };
}

function reliefs() {
  const full = gpuRelief(qz.QZDrawPic3D(map.grid, map.rows, map.cols, map.heightRange, map.seaLevel, exaggeration), 1);
  const coarse = coarseGrid();
  const moving = coarse
    ? gpuRelief(qz.QZDrawPic3D(coarse.grid, coarse.rows, coarse.cols, map.heightRange, map.seaLevel, exaggeration), coarse.k)
    : null;
  return { full, moving };
}

function reply(id, what, framing) {
  const { full, moving } = reliefs();
  const snapshot = copyMap(map);
  const buffers = [snapshot.grid.buffer, snapshot.levels.buffer, snapshot.land.buffer,
                   full.vertices.buffer, full.colours.buffer];
  if (moving) buffers.push(moving.vertices.buffer, moving.colours.buffer);
  const historyBytes = history.reduce((sum, m) => sum + mapBytes(m), 0);
  postMessage({ id, what, framing, map: snapshot, exaggeration, full, moving, undoable: history.length, historyBytes },
              buffers);
}

function seaLevelForLand(percent) {
  const counts = new Array(256).fill(0);
  for (const level of map.levels) ++counts[level];
  let land = map.levels.length;
  for (let level = 0; level < 256; ++level) {
    land -= counts[level];
    if (100 * land <= percent * map.levels.length) return level;
  }
  return 255;
}

function generate({ size, seed, heightRange, seaLevel }) {
  const arrays = qz.createMap(size, size);
  qz.QZGenRandom(arrays.heightGrid, arrays.landMask, arrays.levelMap, size, size, heightRange, seaLevel, seed);
  return { rows: size, cols: size, heightRange, seaLevel, seed,
           grid: arrays.heightGrid, levels: arrays.levelMap, land: arrays.landMask };
}

function moveSea(level) {
  map.seaLevel = level;
  qz.QZMoveSeaLevel(map.land, map.levels, map.rows, map.cols, level);
}

// Each change: what it does to the map, and whether the camera is framed anew.
const changes = {
  new(args) {
    const made = generate(args);  // a refusal throws before the history changes
    if (map) remember();
    map = made;
    exaggeration = Math.fround(map.rows / 1024);
    return 'generated';
  },
  invert() {
    remember();
    qz.QZInvertHeightMap(map.grid, map.land, map.levels, map.rows, map.cols, map.heightRange, map.seaLevel);
    return 'inverted';
  },
  flip() {
    remember();
    qz.QZSwapRows(map.levels, map.rows, map.cols);
    qz.QZSwapRows(map.land, map.rows, map.cols);
    qz.QZSwapRows(new Uint8Array(map.grid.buffer, map.grid.byteOffset, map.grid.byteLength), map.rows, 2 * (map.cols + 1));
    return 'flipped';
  },
  sea({ level, slider }) {
    if (!(slider && lastWasSlider)) remember();
    moveSea(Math.min(255, Math.max(0, level)));
    return `sea level ${map.seaLevel}`;
  },
  land({ percent }) {
    remember();
    moveSea(seaLevelForLand(percent));
    return `sea level ${map.seaLevel} for at most ${percent}% land`;
  },
  exaggeration({ value }) {
    exaggeration = Math.fround(value);
    return `exaggeration ${exaggeration}`;
  },
  undo() {
    if (!history.length) throw new Error('nothing to undo');
    map = history.pop();
    return 'undone';
  },
  // A picture read on the page: 8-bit levels, or 16-bit heights (sample - 32768).
  importLevels({ rows, cols, levels, heightRange, seaLevel }) {
    const arrays = qz.createMap(rows, cols);
    arrays.levelMap.set(levels);
    qz.QZProcessAfterLoadBMP(arrays.heightGrid, arrays.levelMap, arrays.landMask, rows, cols, heightRange, seaLevel);
    if (map) remember();
    map = { rows, cols, heightRange, seaLevel, seed: null, grid: arrays.heightGrid, levels: arrays.levelMap, land: arrays.landMask };
    exaggeration = Math.fround(Math.max(rows, cols) / 1024);
    return `imported ${cols} x ${rows} levels`;
  },
  // The grid as it is; the levels and land mask those of the heights held
  // to the range, inverted twice (as qzmap import makes them).
  importHeights({ rows, cols, grid, heightRange, seaLevel }) {
    const arrays = qz.createMap(rows, cols);
    arrays.heightGrid.set(grid);
    const top = 256 * Math.floor(heightRange / 256) - 1;
    const held = arrays.heightGrid.map((h) => Math.min(Math.max(h, 0), top));
    for (let pass = 0; pass < 2; ++pass) {
      qz.QZInvertHeightMap(held, arrays.landMask, arrays.levelMap, rows, cols, heightRange, seaLevel);
    }
    if (map) remember();
    map = { rows, cols, heightRange, seaLevel, seed: null, grid: arrays.heightGrid, levels: arrays.levelMap, land: arrays.landMask };
    exaggeration = Math.fround(Math.max(rows, cols) / 1024);
    return `imported ${cols + 1} x ${rows + 1} heights`;
  },
};

// qzmap's glb writer built for wasm (web/glb): qzmap export's bytes.
let glbWriter = null;
const GLB_CELLS = 2048 * 2048;
async function glb({ name, exaggeration: e }) {
  if (map.rows * map.cols > GLB_CELLS) {
    throw new Error(`the map has ${map.rows} x ${map.cols} cells; a glTF mesh is written for at most 2048 x 2048 cells`);
  }
  glbWriter ??= (await import('./vendor/glb/QZGlbWriter.mjs')).default();
  const w = await glbWriter;
  const grid = w._malloc(map.grid.byteLength), title = w._malloc(4 * name.length + 1);
  try {
    w.HEAP16.set(map.grid, grid >> 1);
    w.stringToUTF8(name, title, 4 * name.length + 1);
    const failed = w._qzglb_write(grid, map.rows, map.cols, map.heightRange, map.seaLevel,
                                  map.seed === null ? 0 : 1, map.seed ?? 0, Math.fround(e), title);
    if (failed) throw new Error(w.UTF8ToString(w._qzglb_error()));
    const bytes = w.HEAPU8.slice(w._qzglb_data(), w._qzglb_data() + w._qzglb_size());
    w._qzglb_release();
    return bytes;
  } finally {
    w._free(grid);
    w._free(title);
  }
}

const FRAMED_ANEW = new Set(['new', 'undo', 'importLevels', 'importHeights']);

onmessage = async ({ data }) => {
  const { id, op, args } = data;
  if (op === 'glb') {
    try {
      const bytes = await glb(args);
      postMessage({ id, bytes }, [bytes.buffer]);
    } catch (error) {
      postMessage({ id, error: String(error.message || error) });
    }
    return;
  }
  try {
    if (!changes[op] || (!map && op !== 'new' && !op.startsWith('import'))) throw new Error(`cannot ${op} now`);
    const what = changes[op](args || {});
    lastWasSlider = op === 'sea' && !!(args && args.slider);
    reply(id, what, FRAMED_ANEW.has(op) || op === 'exaggeration' ? op : null);
  } catch (error) {
    postMessage({ id, error: String(error.message || error) });
  }
};
postMessage({ ready: true });
