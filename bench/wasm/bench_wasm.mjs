// The WebAssembly build beside the native core in one run: QZGenRandom at
// 4096, each edit at 4096 and the relief stream at 1024, best of a few
// runs each, as ratios wasm / native SSE2 (and the native AVX2 figure).
// "wasm" times the module's own call on its own memory; "package" the
// package's function as a caller uses it, with its copies in and out.
//   node bench_wasm.mjs BUILD_WASM_DIR NATIVE_TIMINGS_PROGRAM [RUNS]
import { spawnSync } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [wasmDir, nativeProgram, runsText = '5'] = process.argv.slice(2);
const runs = Number(runsText);
const SIDE = 4096, RELIEF_SIDE = 1024, SEA = 100, SEED = 20270104;

const { default: createCore } = await import(pathToFileURL(join(wasmDir, 'core/QZRandomMapFuncs.mjs')));
const core = await createCore({ wasmBinary: await readFile(join(wasmDir, 'core/QZRandomMapFuncs.wasm')) });
const { default: createQZRandomMap } = await import(pathToFileURL(join(wasmDir, 'package/index.mjs')));
const lib = await createQZRandomMap();

function best(work) {
  let fastest = Infinity;
  for (let i = 0; i < runs; ++i) {
    const start = performance.now();
    work();
    fastest = Math.min(fastest, performance.now() - start);
  }
  return fastest;
}

const samples = (SIDE + 1) * (SIDE + 1), cells = SIDE * SIDE;
const grid = core._malloc(2 * samples), mask = core._malloc(cells), levels = core._malloc(cells);
const wasm = {
  'QZGenRandom 4096': best(() => core._qzw_generate_seeded(grid, mask, levels, SIDE, SIDE, SIDE, SEA, SEED)),
  'QZInvertHeightMap 4096': best(() => core._QZInvertHeightMap(grid, mask, levels, SIDE, SIDE, SIDE, SEA)),
  'QZMoveSeaLevel 4096': best(() => core._QZMoveSeaLevel(mask, levels, SIDE, SIDE, SEA)),
  'QZProcessAfterLoad 4096': best(() => core._QZProcessAfterLoad(grid, levels, SIDE, SIDE, SIDE)),
  'QZProcessAfterLoadBMP 4096': best(() => core._QZProcessAfterLoadBMP(grid, levels, mask, SIDE, SIDE, SIDE, SEA)),
  'QZSwapRows 4096': best(() => core._QZSwapRows(levels, SIDE, SIDE)),
};
core._qzw_generate_seeded(grid, mask, levels, RELIEF_SIDE, RELIEF_SIDE, RELIEF_SIDE, SEA, SEED);
wasm['relief stream 1024'] = best(() => {
  core._qzw_relief_record(grid, (RELIEF_SIDE + 1) ** 2, RELIEF_SIDE, RELIEF_SIDE, RELIEF_SIDE, SEA, 0.5);
  core._qzw_relief_release();
});

const map = lib.createMap(SIDE, SIDE);
const small = lib.createMap(RELIEF_SIDE, RELIEF_SIDE);
lib.QZGenRandom(small.heightGrid, small.landMask, small.levelMap, RELIEF_SIDE, RELIEF_SIDE, RELIEF_SIDE, SEA, SEED);
const packaged = {
  'QZGenRandom 4096': best(() => lib.QZGenRandom(map.heightGrid, map.landMask, map.levelMap, SIDE, SIDE, SIDE, SEA, SEED)),
  'QZInvertHeightMap 4096': best(() => lib.QZInvertHeightMap(map.heightGrid, map.landMask, map.levelMap, SIDE, SIDE, SIDE, SEA)),
  'QZMoveSeaLevel 4096': best(() => lib.QZMoveSeaLevel(map.landMask, map.levelMap, SIDE, SIDE, SEA)),
  'QZProcessAfterLoad 4096': best(() => lib.QZProcessAfterLoad(map.heightGrid, map.levelMap, SIDE, SIDE, SIDE)),
  'QZProcessAfterLoadBMP 4096': best(() => lib.QZProcessAfterLoadBMP(map.heightGrid, map.levelMap, map.landMask, SIDE, SIDE, SIDE, SEA)),
  'QZSwapRows 4096': best(() => lib.QZSwapRows(map.levelMap, SIDE, SIDE)),
  'relief stream 1024': best(() => lib.QZDrawPic3D(small.heightGrid, RELIEF_SIDE, RELIEF_SIDE, RELIEF_SIDE, SEA, 0.5)),
};

const native = {};
const result = spawnSync(nativeProgram, [String(runs)], { encoding: 'utf8' });
if (result.status !== 0) throw new Error(`${nativeProgram} failed: ${result.stderr}`);
for (const line of result.stdout.trim().split('\n')) {
  const { operation, isa, ms } = JSON.parse(line);
  (native[operation] ||= {})[isa] = ms;
}

const f = (ms) => (ms === undefined ? '-' : ms.toFixed(2));
const r = (a, b) => (b === undefined ? '-' : (a / b).toFixed(2));
console.log('| operation | wasm ms | package ms | native SSE2 ms | native AVX2 ms | wasm/SSE2 | wasm/AVX2 | package/SSE2 |');
console.log('|---|---:|---:|---:|---:|---:|---:|---:|');
for (const operation of Object.keys(wasm)) {
  const n = native[operation] || {};
  console.log(`| ${operation} | ${f(wasm[operation])} | ${f(packaged[operation])} | ${f(n.sse2)} | ` +
              `${f(n.avx2)} | ${r(wasm[operation], n.sse2)} | ${r(wasm[operation], n.avx2)} | ` +
              `${r(packaged[operation], n.sse2)} |`);
}
