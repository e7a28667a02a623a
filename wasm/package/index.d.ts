// QZRandomMapFuncs for JavaScript: the seven operations of QZRandomMapFuncs.h
// over typed arrays, with its layouts and rules. Every refusal the header
// names is thrown (RangeError, or TypeError for an argument of the wrong
// kind) with every array untouched.

/** QZDrawPic3D's stream: what it sends to OpenGL, kept in arrays. */
export interface Relief {
  /** One strip per column band. */
  readonly strips: number;
  /** Strip s has vertices stripFirstVertex[s] .. stripFirstVertex[s+1] - 1. */
  readonly stripFirstVertex: Uint32Array;
  /** Strip s has colours stripFirstColour[s] .. stripFirstColour[s+1] - 1; its colour j
   *  comes just before its vertices 2j and 2j+1. */
  readonly stripFirstColour: Uint32Array;
  /** red, green, blue per colour call (glColor3f's single-precision values). */
  readonly colours: Float32Array;
  /** x, y, z per vertex call (glVertex3i's integers). */
  readonly vertices: Int32Array;
}

/** Receives a relief call by call, as OpenGL would. */
export interface ReliefSink {
  beginStrip(): void;
  colour(red: number, green: number, blue: number): void;
  vertex(x: number, y: number, z: number): void;
  endStrip(): void;
}

/** The arrays of a rows x cols map: (rows+1) x (cols+1) samples, rows x cols bytes. */
export interface MapArrays {
  heightGrid: Int16Array;
  landMask: Uint8Array;
  levelMap: Uint8Array;
}

export interface QZRandomMap {
  /** The relief of a height grid, as the stream QZDrawPic3D draws; sent to sink as well
   *  when one is given. An empty relief where QZDrawPic3D makes no OpenGL call. */
  QZDrawPic3D(heightGrid: Int16Array | null, rows: number, cols: number, heightRange: number,
              seaLevel: number, verticalExaggeration: number, sink?: ReliefSink): Relief;
  /** Generates terrain; with a seed, the map QZGenRandom makes when its clock reads seed
   *  seconds, else seeded from the clock as QZGenRandom is. */
  QZGenRandom(heightGrid: Int16Array | null, landMask: Uint8Array | null,
              levelMap: Uint8Array | null, rows: number, cols: number, heightRange: number,
              seaLevel: number, seed?: number): void;
  QZInvertHeightMap(heightGrid: Int16Array | null, landMask: Uint8Array | null,
                    levelMap: Uint8Array | null, rows: number, cols: number,
                    heightRange: number, seaLevel: number): void;
  QZMoveSeaLevel(landMask: Uint8Array | null, levelMap: Uint8Array | null, rows: number,
                 cols: number, seaLevel: number): void;
  QZProcessAfterLoad(heightGrid: Int16Array | null, levelMap: Uint8Array | null, rows: number,
                     cols: number, heightRange: number): void;
  QZProcessAfterLoadBMP(heightGrid: Int16Array | null, levelMap: Uint8Array | null,
                        landMask: Uint8Array | null, rows: number, cols: number,
                        heightRange: number, seaLevel: number): void;
  QZSwapRows(map: Uint8Array | null, rows: number, cols: number): void;
  /** New zeroed arrays of the sizes a rows x cols map needs. */
  createMap(rows: number, cols: number): MapArrays;
  replayRelief(relief: Relief, sink: ReliefSink): void;
}

export interface CreateOptions {
  /** The bytes of QZRandomMapFuncs.wasm, where the package cannot read or fetch them. */
  wasmBinary?: ArrayBuffer | Uint8Array;
}

/** A module of its own, resolved when loaded. */
export default function createQZRandomMap(options?: CreateOptions): Promise<QZRandomMap>;

export declare const QZDrawPic3D: QZRandomMap['QZDrawPic3D'];
export declare const QZGenRandom: QZRandomMap['QZGenRandom'];
export declare const QZInvertHeightMap: QZRandomMap['QZInvertHeightMap'];
export declare const QZMoveSeaLevel: QZRandomMap['QZMoveSeaLevel'];
export declare const QZProcessAfterLoad: QZRandomMap['QZProcessAfterLoad'];
export declare const QZProcessAfterLoadBMP: QZRandomMap['QZProcessAfterLoadBMP'];
export declare const QZSwapRows: QZRandomMap['QZSwapRows'];
export declare const createMap: QZRandomMap['createMap'];
export declare function replayRelief(relief: Relief, sink: ReliefSink): void;
