// A TypeScript consumer of the package, type-checked by scripts/test-wasm.sh
// with tsc --noEmit --strict against the installed package's index.d.ts:
// every export used as docs/library.md shows it, the named imports and the
// default factory. The @ts-expect-error lines are misuses the declarations
// must refuse; were a declaration too loose, tsc would report them unused.
import createQZRandomMap, {
  QZDrawPic3D, QZGenRandom, QZInvertHeightMap, QZMoveSeaLevel, QZProcessAfterLoad,
  QZProcessAfterLoadBMP, QZSwapRows, createMap, replayRelief,
} from 'qzrandommap';
import type { CreateOptions, MapArrays, QZRandomMap, Relief, ReliefSink } from 'qzrandommap';

const n = 64, seaLevel = 100;
const map: MapArrays = createMap(n, n);
const { heightGrid, landMask, levelMap }: { heightGrid: Int16Array; landMask: Uint8Array;
                                            levelMap: Uint8Array } = map;
QZGenRandom(heightGrid, landMask, levelMap, n, n, n, seaLevel, 12345);
QZGenRandom(heightGrid, landMask, levelMap, n, n, n, seaLevel);  // the clock's seed
QZInvertHeightMap(heightGrid, landMask, levelMap, n, n, n, seaLevel);
QZMoveSeaLevel(landMask, levelMap, n, n, 40);
QZProcessAfterLoad(heightGrid, levelMap, n, n, n);
QZProcessAfterLoadBMP(heightGrid, levelMap, landMask, n, n, n, seaLevel);
QZSwapRows(levelMap, n, n);
QZSwapRows(null, 0, 0);  // null for an empty buffer

const relief: Relief = QZDrawPic3D(heightGrid, n, n, n, seaLevel, 0.5);
const strips: number = relief.strips;
const vertexRange: [number, number] = [relief.stripFirstVertex[0], relief.stripFirstVertex[strips]];
const webglVertices: Int32Array = relief.vertices;
const colours: Float32Array = relief.colours;
const colourRange: Uint32Array = relief.stripFirstColour;

const counted = { strips: 0, colours: 0, vertices: 0 };
const sink: ReliefSink = {
  beginStrip() { ++counted.strips; },
  colour(red: number, green: number, blue: number) { counted.colours += red + green + blue >= 0 ? 1 : 0; },
  vertex(x: number, y: number, z: number) { counted.vertices += x + y + z === z + y + x ? 1 : 0; },
  endStrip() {},
};
QZDrawPic3D(heightGrid, n, n, n, seaLevel, 0.5, sink);
replayRelief(relief, sink);

const options: CreateOptions = { wasmBinary: new Uint8Array(0) };
const factory: (options?: CreateOptions) => Promise<QZRandomMap> = createQZRandomMap;
const q: QZRandomMap = await createQZRandomMap();
const own: MapArrays = q.createMap(n, n);
q.QZGenRandom(own.heightGrid, own.landMask, own.levelMap, n, n, n, seaLevel, 1);
q.QZInvertHeightMap(own.heightGrid, own.landMask, own.levelMap, n, n, n, seaLevel);
q.QZMoveSeaLevel(own.landMask, own.levelMap, n, n, seaLevel);
q.QZProcessAfterLoad(own.heightGrid, own.levelMap, n, n, n);
q.QZProcessAfterLoadBMP(own.heightGrid, own.levelMap, own.landMask, n, n, n, seaLevel);
q.QZSwapRows(own.levelMap, n, n);
q.replayRelief(q.QZDrawPic3D(own.heightGrid, n, n, n, seaLevel, 0.5, sink), sink);

// @ts-expect-error heights are 16-bit integers
QZInvertHeightMap(new Float32Array(9), landMask, levelMap, 2, 2, n, seaLevel);
// @ts-expect-error a level map is bytes
QZSwapRows(heightGrid, n, n);
// @ts-expect-error the seed is the eighth argument, a number
QZGenRandom(heightGrid, landMask, levelMap, n, n, n, seaLevel, '12345');
// @ts-expect-error the relief's arrays are read-only properties
relief.strips = 0;
// @ts-expect-error a sink has all four calls
QZDrawPic3D(heightGrid, n, n, n, seaLevel, 0.5, { beginStrip() {}, endStrip() {} });
// @ts-expect-error the factory's functions take the same arguments: the exaggeration too
(await createQZRandomMap(options)).QZDrawPic3D(heightGrid, n, n, n, seaLevel);

export { vertexRange, webglVertices, colours, colourRange, factory };
