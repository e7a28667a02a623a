// QZRandomMapFuncs for JavaScript: the library's WebAssembly build behind
// the names of its exports, over typed arrays. The rules, the layouts and
// the refusals are the C header's (QZRandomMapFuncs.h); this file only
// moves arrays in and out of the module's memory and turns the refusals the
// module names into exceptions.
import createCore from './QZRandomMapFuncs.mjs';

const WASM_FILE = 'QZRandomMapFuncs.wasm';

// Node's fetch cannot read a file path, so under Node the module is given
// its bytes; a browser fetches them beside this file.
async function loadCore(options) {
  let wasmBinary = options.wasmBinary;
  if (!wasmBinary && typeof process === 'object' && process.versions && process.versions.node) {
    const { readFile } = await import('node:fs/promises');
    wasmBinary = await readFile(new URL(WASM_FILE, import.meta.url));
  }
  return createCore(wasmBinary ? { wasmBinary } : {});
}

// The operations, numbered as wasm/src/wasm_api.cpp numbers them.
const OP = {
  QZDrawPic3D: 0,
  QZGenRandom: 1,
  QZInvertHeightMap: 2,
  QZMoveSeaLevel: 3,
  QZProcessAfterLoad: 4,
  QZProcessAfterLoadBMP: 5,
  QZSwapRows: 6,
};

// qz::seeded::Status and qz::relief::Status.
const GENERATED = 0;
const OUT_OF_WORKING_MEMORY = 4;
const DRAWN = 0;
const NOTHING_TO_DRAW = 1;

const MODULE_LIMIT = 'the module holds at most 2 GiB';

function int32(fn, name, value) {
  if (typeof value !== 'number' || !Number.isInteger(value))
    throw new TypeError(`${fn}: ${name} must be an integer, not ${String(value)}`);
  if (value < -0x80000000 || value > 0x7fffffff)
    throw new RangeError(`${fn}: ${name} ${value} is outside the signed 32-bit range`);
  return value | 0;
}

// A uint32_t argument; a negative value a caller holds stands for its
// 32-bit pattern, as in C.
function uint32(fn, name, value) {
  if (typeof value !== 'number' || !Number.isInteger(value))
    throw new TypeError(`${fn}: ${name} must be an integer, not ${String(value)}`);
  if (value < -0x80000000 || value > 0xffffffff)
    throw new RangeError(`${fn}: ${name} ${value} does not fit in 32 bits`);
  return value >>> 0;
}

function float32(fn, name, value) {
  if (typeof value !== 'number') throw new TypeError(`${fn}: ${name} must be a number`);
  return Math.fround(value);
}

const emptyRelief = () => ({
  strips: 0,
  stripFirstVertex: new Uint32Array(1),
  stripFirstColour: new Uint32Array(1),
  colours: new Float32Array(0),
  vertices: new Int32Array(0),
});

/**
 * Sends a relief to a sink, call for call as QZDrawPic3D sends it to
 * OpenGL: beginStrip(), colour(r, g, b), vertex(x, y, z), endStrip().
 * Colour j of a strip comes just before its vertices 2j and 2j+1.
 */
export function replayRelief(relief, sink) {
  for (let s = 0; s < relief.strips; ++s) {
    sink.beginStrip();
    const firstVertex = relief.stripFirstVertex[s], endVertex = relief.stripFirstVertex[s + 1];
    let colour = relief.stripFirstColour[s];
    const endColour = relief.stripFirstColour[s + 1];
    for (let v = firstVertex; v < endVertex; ++v) {
      if (colour < endColour && (colour - relief.stripFirstColour[s]) * 2 === v - firstVertex) {
        sink.colour(relief.colours[3 * colour], relief.colours[3 * colour + 1],
                    relief.colours[3 * colour + 2]);
        ++colour;
      }
      sink.vertex(relief.vertices[3 * v], relief.vertices[3 * v + 1], relief.vertices[3 * v + 2]);
    }
    sink.endStrip();
  }
}

/**
 * Loads a module of its own and resolves to the library's functions over
 * it. Options: wasmBinary, the .wasm's bytes (else read or fetched beside
 * this file).
 */
export default async function createQZRandomMap(options = {}) {
  const core = await loadCore(options);
  const heap = () => core.HEAPU8;  // a new view whenever memory grew

  function refuse(fn, operation, rows, cols, heightRange) {
    const reason = core._qzw_refusal(operation, rows, cols, heightRange);
    if (reason) throw new RangeError(`${fn}: refused: ${core.UTF8ToString(reason)}`);
  }

  // The element counts of a map's two kinds of buffer; its sizes are
  // already accepted.
  function counts(rows, cols) {
    return { samples: core._qzw_samples(rows, cols), cells: core._qzw_cells(rows, cols) };
  }

  function checkBuffer(fn, { name, array, type, count }) {
    if (array === null || array === undefined) {
      if (count === 0) return;
      throw new TypeError(`${fn}: refused: ${name} is null while its size says ` +
                          `${count * type.BYTES_PER_ELEMENT} bytes are to be read or written`);
    }
    if (!(array instanceof type)) throw new TypeError(`${fn}: ${name} must be of type ${type.name}`);
    if (array.length < count)
      throw new RangeError(`${fn}: ${name} holds ${array.length} elements; the map needs ${count}`);
  }

  function malloc(fn, bytes) {
    const address = bytes > 0 ? core._malloc(bytes) : 0;
    if (bytes > 0 && !address)
      throw new RangeError(`${fn}: the module's memory cannot hold ${bytes} more bytes for ` +
                           `this map (${MODULE_LIMIT})`);
    return address;
  }

  // Buffers that share an ArrayBuffer share memory in the module too, at
  // the same distances (and the same alignment), so overlapping buffers
  // behave as the header says for overlapping host buffers. Returns each
  // buffer's address in the module.
  function placeBuffers(fn, buffers) {
    const regions = new Map();
    for (const b of buffers) {
      if (!b.array || b.count === 0) continue;
      const start = b.array.byteOffset, end = start + b.count * b.array.BYTES_PER_ELEMENT;
      const region = regions.get(b.array.buffer);
      if (region) {
        region.start = Math.min(region.start, start), region.end = Math.max(region.end, end);
        region.output ||= b.output, region.members += 1;
      } else {
        regions.set(b.array.buffer, { start, end, output: b.output, members: 1 });
      }
    }
    const placed = [];
    try {
      for (const [buffer, region] of regions) {
        region.start -= region.start % 16;
        region.address = malloc(fn, region.end - region.start);
        placed.push(region);
        heap().set(new Uint8Array(buffer, region.start, region.end - region.start), region.address);
        region.buffer = buffer;
      }
      // Overlapping buffers go through the library's working copies, of
      // their sizes: make sure the module can have that much first.
      if (placed.some((r) => r.members > 1)) {
        const total = buffers.reduce((sum, b) => sum + b.count * b.type.BYTES_PER_ELEMENT, 0);
        core._free(malloc(fn, total));
      }
    } catch (error) {
      for (const region of placed) core._free(region.address);
      throw error;
    }
    const addresses = buffers.map((b) => {
      if (!b.array || b.count === 0) return 0;
      const region = regions.get(b.array.buffer);
      return region.address + (b.array.byteOffset - region.start);
    });
    return { addresses, regions: placed };
  }

  // Copies the outputs back in the module's order of writing (it has
  // written them already; a region holds them as the header says they
  // end up), then frees the module's memory.
  function finish(placement) {
    for (const region of placement.regions) {
      if (region.output) {
        new Uint8Array(region.buffer, region.start, region.end - region.start)
          .set(heap().subarray(region.address, region.address + region.end - region.start));
      }
      core._free(region.address);
    }
  }

  function run(fn, buffers, call) {
    for (const b of buffers) checkBuffer(fn, b);
    const placement = placeBuffers(fn, buffers);
    let result;
    try {
      result = call(...placement.addresses);
    } catch (error) {
      for (const region of placement.regions) core._free(region.address);
      throw error;
    }
    finish(placement);
    return result;
  }

  const grid = (name, array, count, output) => ({ name, array, type: Int16Array, count, output });
  const bytes = (name, array, count, output) => ({ name, array, type: Uint8Array, count, output });

  function QZGenRandom(heightGrid, landMask, levelMap, rows, cols, heightRange, seaLevel, seed) {
    const fn = 'QZGenRandom';
    rows = int32(fn, 'rows', rows), cols = int32(fn, 'cols', cols);
    heightRange = int32(fn, 'heightRange', heightRange);
    seaLevel = uint32(fn, 'seaLevel', seaLevel);
    const seeded = seed !== undefined;
    if (seeded) seed = uint32(fn, 'seed', seed);
    refuse(fn, OP.QZGenRandom, rows, cols, heightRange);
    const { samples, cells } = counts(rows, cols);
    const status = run(fn, [grid('heightGrid', heightGrid, samples, true),
                            bytes('landMask', landMask, cells, true),
                            bytes('levelMap', levelMap, cells, true)],
      (g, m, l) => seeded ? core._qzw_generate_seeded(g, m, l, rows, cols, heightRange, seaLevel, seed)
                          : (core._QZGenRandom(g, m, l, rows, cols, heightRange, seaLevel), GENERATED));
    if (status === OUT_OF_WORKING_MEMORY)
      throw new RangeError(`${fn}: ran out of the module's memory for working copies (${MODULE_LIMIT})`);
  }

  function QZInvertHeightMap(heightGrid, landMask, levelMap, rows, cols, heightRange, seaLevel) {
    const fn = 'QZInvertHeightMap';
    rows = int32(fn, 'rows', rows), cols = int32(fn, 'cols', cols);
    heightRange = int32(fn, 'heightRange', heightRange);
    seaLevel = uint32(fn, 'seaLevel', seaLevel);
    refuse(fn, OP.QZInvertHeightMap, rows, cols, heightRange);
    const { samples, cells } = counts(rows, cols);
    run(fn, [grid('heightGrid', heightGrid, samples, true), bytes('landMask', landMask, cells, true),
             bytes('levelMap', levelMap, cells, true)],
        (g, m, l) => core._QZInvertHeightMap(g, m, l, rows, cols, heightRange, seaLevel));
  }

  function QZMoveSeaLevel(landMask, levelMap, rows, cols, seaLevel) {
    const fn = 'QZMoveSeaLevel';
    rows = int32(fn, 'rows', rows), cols = int32(fn, 'cols', cols);
    seaLevel = uint32(fn, 'seaLevel', seaLevel);
    refuse(fn, OP.QZMoveSeaLevel, rows, cols, 0);
    const { cells } = counts(rows, cols);
    run(fn, [bytes('landMask', landMask, cells, true), bytes('levelMap', levelMap, cells, false)],
        (m, l) => core._QZMoveSeaLevel(m, l, rows, cols, seaLevel));
  }

  function QZProcessAfterLoad(heightGrid, levelMap, rows, cols, heightRange) {
    const fn = 'QZProcessAfterLoad';
    rows = int32(fn, 'rows', rows), cols = int32(fn, 'cols', cols);
    heightRange = int32(fn, 'heightRange', heightRange);
    refuse(fn, OP.QZProcessAfterLoad, rows, cols, heightRange);
    const { samples, cells } = counts(rows, cols);
    run(fn, [grid('heightGrid', heightGrid, samples, true), bytes('levelMap', levelMap, cells, false)],
        (g, l) => core._QZProcessAfterLoad(g, l, rows, cols, heightRange));
  }

  function QZProcessAfterLoadBMP(heightGrid, levelMap, landMask, rows, cols, heightRange, seaLevel) {
    const fn = 'QZProcessAfterLoadBMP';
    rows = int32(fn, 'rows', rows), cols = int32(fn, 'cols', cols);
    heightRange = int32(fn, 'heightRange', heightRange);
    seaLevel = uint32(fn, 'seaLevel', seaLevel);
    refuse(fn, OP.QZProcessAfterLoadBMP, rows, cols, heightRange);
    const { samples, cells } = counts(rows, cols);
    run(fn, [grid('heightGrid', heightGrid, samples, true), bytes('levelMap', levelMap, cells, false),
             bytes('landMask', landMask, cells, true)],
        (g, l, m) => core._QZProcessAfterLoadBMP(g, l, m, rows, cols, heightRange, seaLevel));
  }

  function QZSwapRows(map, rows, cols) {
    const fn = 'QZSwapRows';
    rows = int32(fn, 'rows', rows), cols = int32(fn, 'cols', cols);
    refuse(fn, OP.QZSwapRows, rows, cols, 0);
    const { cells } = counts(rows, cols);
    run(fn, [bytes('map', map, cells, true)], (m) => core._QZSwapRows(m, rows, cols));
  }

  // The relief's arrays, copied out of the module.
  function copyRelief() {
    const view = (which, Type) => {
      const length = core._qzw_relief_length(which);
      return new Type(core.HEAPU8.buffer, core._qzw_relief_data(which), length).slice();
    };
    const stripFirstVertex = view(0, Uint32Array);
    return { strips: stripFirstVertex.length - 1, stripFirstVertex,
             stripFirstColour: view(1, Uint32Array), colours: view(2, Float32Array),
             vertices: view(3, Int32Array) };
  }

  function QZDrawPic3D(heightGrid, rows, cols, heightRange, seaLevel, verticalExaggeration, sink) {
    const fn = 'QZDrawPic3D';
    rows = int32(fn, 'rows', rows), cols = int32(fn, 'cols', cols);
    heightRange = int32(fn, 'heightRange', heightRange);
    seaLevel = uint32(fn, 'seaLevel', seaLevel) | 0;  // read as signed
    verticalExaggeration = float32(fn, 'verticalExaggeration', verticalExaggeration);
    refuse(fn, OP.QZDrawPic3D, rows, cols, heightRange);
    const { samples } = counts(rows, cols);
    const relief = run(fn, [grid('heightGrid', heightGrid, samples, false)], (g) => {
      core._free(malloc(fn, core._qzw_relief_bytes(rows, cols)));
      const status = core._qzw_relief_record(g, samples, rows, cols, heightRange, seaLevel,
                                             verticalExaggeration);
      try {
        if (status === DRAWN) return copyRelief();
        if (status === NOTHING_TO_DRAW) return emptyRelief();
        throw new RangeError(`${fn}: refused (status ${status})`);
      } finally {
        core._qzw_relief_release();
      }
    });
    if (sink) replayRelief(relief, sink);
    return relief;
  }

  // Arrays of the sizes the header gives a rows x cols map.
  function createMap(rows, cols) {
    const fn = 'createMap';
    rows = int32(fn, 'rows', rows), cols = int32(fn, 'cols', cols);
    refuse(fn, OP.QZProcessAfterLoad, rows, cols, 0);
    const { samples, cells } = counts(rows, cols);
    return { heightGrid: new Int16Array(samples), landMask: new Uint8Array(cells),
             levelMap: new Uint8Array(cells) };
  }

  return { QZDrawPic3D, QZGenRandom, QZInvertHeightMap, QZMoveSeaLevel, QZProcessAfterLoad,
           QZProcessAfterLoadBMP, QZSwapRows, createMap, replayRelief };
}

// The named exports, over one module that this file loads as it is
// imported.
const library = await createQZRandomMap();
export const {
  QZDrawPic3D, QZGenRandom, QZInvertHeightMap, QZMoveSeaLevel, QZProcessAfterLoad,
  QZProcessAfterLoadBMP, QZSwapRows, createMap,
} = library;
