// The hosts' report (tests/hosts/host_report.h) made through the
// WebAssembly package: each case's arena filled as the hosts fill it, its
// call made through the package's function of that name over views into
// the arena, and one line per buffer, per relief stream and per generation
// seed. tests/wasm/wasm_peer.cpp writes the same report through the shared
// library.

const NULL_OFFSET = 0xffffffff;
const FILL_IN_RANGE = 1, FILL_EXTREMES = 2;
const EXPORTS = ['QZDrawPic3D', 'QZGenRandom', 'QZInvertHeightMap', 'QZMoveSeaLevel',
                 'QZProcessAfterLoad', 'QZProcessAfterLoadBMP', 'QZSwapRows'];
// The buffer arguments of each export, in argument order (host_cases.h).
const BUFFERS = [
  [['grid', 'grid']],
  [['grid', 'grid'], ['mask', 'cells'], ['levels', 'cells']],
  [['grid', 'grid'], ['mask', 'cells'], ['levels', 'cells']],
  [['mask', 'cells'], ['levels', 'cells']],
  [['grid', 'grid'], ['levels', 'cells']],
  [['grid', 'grid'], ['levels', 'cells'], ['mask', 'cells']],
  [['map', 'cells']],
];

export const exportName = (id) => EXPORTS[id];

export function digest(bytes, value = 0x811c9dc5) {
  for (let i = 0; i < bytes.length; ++i) value = Math.imul(value ^ bytes[i], 0x01000193) >>> 0;
  return value;
}

export function parseCase(line) {
  const [name, ...numbers] = line.trim().split(/\s+/);
  const [exportId, rows, cols, heightRange, seaLevel, exaggerationBits, o0, o1, o2, fill,
         arenaBytes] = numbers.map(Number);
  return { name, exportId, rows, cols, heightRange, seaLevel, exaggerationBits,
           offsets: [o0, o1, o2], fill, arenaBytes };
}

export function formatCase(c) {
  return [c.name, c.exportId, c.rows, c.cols, c.heightRange, c.seaLevel, c.exaggerationBits,
          ...c.offsets, c.fill, c.arenaBytes].join(' ');
}

// qzFillArena: xorshift32 seeded from the case name's digest.
function fillArena(arena, bytes, fill, heightRange, name) {
  let state = (digest(new TextEncoder().encode(name)) | 1) >>> 0;
  const next = () => {
    state ^= state << 13, state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5, state >>>= 0;
    return state;
  };
  let i = 0;
  for (; i + 1 < bytes; i += 2) {
    let word = next();
    if (fill === FILL_IN_RANGE) word %= heightRange >>> 0;
    if (fill === FILL_EXTREMES) word = [0x8000, 0xffff, 0, 0x7fff][word & 3];
    arena[i] = word & 0xff, arena[i + 1] = (word >>> 8) & 0xff;
  }
  if (i < bytes) arena[i] = next() & 0xff;
}

// qzBufferBytes, as unsigned 32-bit arithmetic.
function bufferBytes(kind, rows, cols) {
  if (rows < 0 || cols < 0) return 0;
  if (kind === 'grid') return Number((2n * (BigInt(rows) + 1n) * (BigInt(cols) + 1n)) & 0xffffffffn);
  return Number((BigInt(rows) * BigInt(cols)) & 0xffffffffn);
}

const floatOfBits = (bits) => new Float32Array(new Uint32Array([bits]).buffer)[0];
const hex = (value, digits) => value.toString(16).padStart(digits, '0');
const line = (c, field, bytes, value) => `${c.name} ${field} ${bytes} ${hex(value, 8)}`;

// The relief as the OpenGL stand-ins record it: four 32-bit words a call.
function reliefCallBytes(lib, relief) {
  const words = [];
  const f32 = new Float32Array(3), u32 = new Uint32Array(f32.buffer);
  lib.replayRelief(relief, {
    beginStrip: () => words.push(1, 8, 0, 0),
    colour: (r, g, b) => { f32.set([r, g, b]); words.push(2, u32[0], u32[1], u32[2]); },
    vertex: (x, y, z) => words.push(3, x >>> 0, y >>> 0, z >>> 0),
    endStrip: () => words.push(4, 0, 0, 0),
  });
  return new Uint8Array(new Uint32Array(words).buffer);
}

/**
 * The report lines of one case, and whether the package refused it (threw
 * a RangeError or TypeError). seed: a generation's seed, taken from the
 * native report's clock line.
 */
export function runCase(lib, c, seed) {
  const arena = new Uint8Array(c.arenaBytes + 2);
  fillArena(arena, c.arenaBytes, c.fill, c.heightRange, c.name);
  const kinds = BUFFERS[c.exportId];
  const views = kinds.map(([, kind], i) => {
    if (c.offsets[i] === NULL_OFFSET) return null;
    const available = arena.length - c.offsets[i];
    if (kind === 'grid') {
      const count = Math.floor(Math.min(bufferBytes(kind, c.rows, c.cols), available) / 2);
      return new Int16Array(arena.buffer, c.offsets[i], count);
    }
    return new Uint8Array(arena.buffer, c.offsets[i],
                          Math.min(bufferBytes(kind, c.rows, c.cols), available));
  });
  const lines = [];
  let refused = null;
  try {
    const { rows, cols, heightRange, seaLevel } = c;
    switch (c.exportId) {
      case 0: {
        const relief = lib.QZDrawPic3D(views[0], rows, cols, heightRange, seaLevel,
                                       floatOfBits(c.exaggerationBits));
        const calls = reliefCallBytes(lib, relief);
        lines.push(line(c, 'calls', calls.length, digest(calls)));
        break;
      }
      case 1:
        lines.push(`${c.name} clock ${hex(seed, 16)} ${hex(seed, 16)} ${hex(1, 16)}`);
        lib.QZGenRandom(views[0], views[1], views[2], rows, cols, heightRange, seaLevel, seed);
        break;
      case 2: lib.QZInvertHeightMap(views[0], views[1], views[2], rows, cols, heightRange, seaLevel); break;
      case 3: lib.QZMoveSeaLevel(views[0], views[1], rows, cols, seaLevel); break;
      case 4: lib.QZProcessAfterLoad(views[0], views[1], rows, cols, heightRange); break;
      case 5: lib.QZProcessAfterLoadBMP(views[0], views[1], views[2], rows, cols, heightRange, seaLevel); break;
      case 6: lib.QZSwapRows(views[0], rows, cols); break;
    }
  } catch (error) {
    if (!(error instanceof RangeError || error instanceof TypeError)) throw error;
    refused = error;
    // A refused preview makes no call: the stand-ins' empty record.
    if (c.exportId === 0) lines.push(line(c, 'calls', 0, digest([])));
  }
  kinds.forEach(([name, kind], i) => {
    const bytes = c.offsets[i] === NULL_OFFSET ? 0 : bufferBytes(kind, c.rows, c.cols);
    lines.push(line(c, name, bytes,
                    bytes === 0 ? 0x811c9dc5 : digest(arena.subarray(c.offsets[i], c.offsets[i] + bytes))));
  });
  lines.push(line(c, 'arena', c.arenaBytes, digest(arena.subarray(0, c.arenaBytes))));
  return { lines, refused };
}

// The seeds of a native report's clock lines, by case name.
export function seedsOf(reportLines) {
  const seeds = new Map();
  for (const l of reportLines) {
    const [name, field, before, after] = l.split(' ');
    if (field === 'clock' && before === after) seeds.set(name, parseInt(before, 16) >>> 0);
  }
  return seeds;
}
