// Random cases of every operation through the WebAssembly package and
// through the native shared library: equal bytes in every buffer and in
// the arena around them, and equal relief streams. Sizes 1 to 1024 and a
// few at 4096, heights at the extremes, every kind of heightRange, sea
// level and exaggeration, the refused sizes and null buffers, and buffers
// that overlap anywhere (the header allows any overlap).
//   node differential.mjs PACKAGE_ENTRY QZ_WASM_PEER SEED COUNT [LARGE_COUNT]
// A failure names its case line: `qz_wasm_peer run` replays it natively.
import { pathToFileURL } from 'node:url';

import { compareWithLibrary } from './compare.mjs';

const [entry, peerPath, seedText, countText, largeText = '3'] = process.argv.slice(2);
const runSeed = Number(seedText) >>> 0, count = Number(countText), largeCount = Number(largeText);
const { default: createQZRandomMap } = await import(pathToFileURL(entry));
const lib = await createQZRandomMap();

// xorshift32, so a seed names the same cases on every machine.
let state = (Math.imul(runSeed, 0x9e3779b1) ^ 0x2545f491) >>> 0 || 1;
const next = () => {
  state ^= state << 13, state >>>= 0;
  state ^= state >>> 17;
  state ^= state << 5, state >>>= 0;
  return state;
};
const between = (lo, hi) => lo + (next() % (hi - lo + 1));
const oneOf = (items) => items[next() % items.length];

const NULL_OFFSET = 0xffffffff;
const GUARD = 64;
const BUFFER_KINDS = [['grid'], ['grid', 'cells', 'cells'], ['grid', 'cells', 'cells'],
                      ['cells', 'cells'], ['grid', 'cells'], ['grid', 'cells', 'cells'], ['cells']];
const HEIGHT_RANGES = [-2147483648, -65536, -1, 0, 1, 255, 256, 257, 511, 1024, 32768, 65535,
                       65536, 2147483647];
const SEA_LEVELS = [0, 1, 100, 127, 254, 255, 256, 0x7fffffff, 0x80000000, 0xffffffff];
const EXAGGERATIONS = [0x3f000000, 0x3f800000, 0x40400000, 0xbfa00000, 0, 0x80000000, 0x3a83126f,
                       0x7149f2ca, 0xf149f2ca, 0x4b008080, 0xcb008081, 0x00000001, 0x7f800000,
                       0x7fc00000];

function side(large) {
  if (large) return 4096;
  const r = next() % 20;
  return r < 13 ? between(1, 64) : r < 19 ? between(65, 512) : between(513, 1024);
}

function makeCase(index, large) {
  const exportId = large ? oneOf([1, 2, 3, 4, 5, 6]) : next() % 7;
  let rows = side(large), cols = large || next() % 2 ? rows : side(false);
  if (exportId === 0 && !large) rows = Math.min(rows, 1024), cols = Math.min(cols, 1024);
  let heightRange = next() % 3 ? between(256, 70000) : oneOf(HEIGHT_RANGES);
  if (exportId === 1) {
    // The generator wants a square no smaller than its range, mostly a
    // power of two that it covers whole.
    cols = rows;
    const pick = next() % 4;
    heightRange = pick === 0 ? rows : pick === 1 ? between(0, rows) : pick === 2 ? 1 << Math.floor(Math.log2(rows)) : between(0, 255);
    if (pick === 2) rows = cols = heightRange;
  }
  const seaLevel = next() % 2 ? between(0, 300) : oneOf(SEA_LEVELS);
  const exaggerationBits = next() % 3 ? oneOf(EXAGGERATIONS) : next();
  let fill = next() % 3;
  let refusal = '';
  const r = large ? 99 : next() % 100;
  if (r < 3) (next() % 2 ? (rows = -between(1, 5)) : (cols = -between(1, 5))), refusal = 'negative';
  else if (r < 5) rows = cols = oneOf([32767, 46341, 65535]), refusal = 'too-large';
  else if (r < 7 && exportId === 1) cols = rows + 1, heightRange = rows, refusal = 'not-square';
  else if (r < 9 && exportId === 2) heightRange = between(0, 255), refusal = 'height-scale-0';
  if (fill === 1 && heightRange < 1) fill = 0;
  const kinds = BUFFER_KINDS[exportId];
  const bytesOf = (kind) => rows < 0 || cols < 0 ? 0 : kind === 'grid' ? 2 * (rows + 1) * (cols + 1) : rows * cols;
  // Apart, or anywhere in the space of the largest buffer.
  const overlap = !large && next() % 3 === 0;
  let offsets = [NULL_OFFSET, NULL_OFFSET, NULL_OFFSET], end = 0;
  if (refusal !== 'too-large') {
    const span = Math.max(...kinds.map(bytesOf));
    offsets = kinds.map((kind, i) => {
      const at = overlap ? between(0, span) : i * (span + 16);
      return kind === 'grid' ? at & ~1 : at;
    }).concat([NULL_OFFSET, NULL_OFFSET]).slice(0, 3);
    kinds.forEach((kind, i) => { end = Math.max(end, offsets[i] + bytesOf(kind)); });
    if (!refusal && !large && next() % 25 === 0 && bytesOf(kinds[0]) > 0)
      offsets[between(0, kinds.length - 1)] = NULL_OFFSET, refusal = 'null';
  }
  const name = `d${runSeed}-${index}-${refusal ? `${refusal}-refused` : 'made'}`;
  return { name, exportId, rows, cols, heightRange, seaLevel: seaLevel >>> 0, exaggerationBits,
           offsets, fill, arenaBytes: ((end + 1) & ~1) + GUARD };
}

const cases = [];
for (let i = 0; i < count; ++i) cases.push(makeCase(i, false));
for (let i = 0; i < largeCount; ++i) cases.push(makeCase(count + i, true));
const started = Date.now();
compareWithLibrary(lib, peerPath, cases, {
  expectRefused: (c) => (c.name.endsWith('-refused') ? true : null),
});
const perOperation = [0, 0, 0, 0, 0, 0, 0];
for (const c of cases) perOperation[c.exportId] += 1;
console.log(`differential: seed ${runSeed}: ${cases.length} cases (${largeCount} at 4096; ` +
            `draw/gen/invert/sea/load/bmp/swap ${perOperation.join('/')}) equal to the shared ` +
            `library's, ${((Date.now() - started) / 1000).toFixed(1)} s`);
