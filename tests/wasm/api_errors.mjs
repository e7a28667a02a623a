// The package's own checks, which the C exports cannot make: the kinds and
// lengths of the arrays and of the scalars. Each call of the table must
// throw its error, naming the function and the reason, and leave every
// array as it was; the calls beside them that are allowed must not throw.
//   node api_errors.mjs PACKAGE_ENTRY
import { pathToFileURL } from 'node:url';

const { default: createQZRandomMap } = await import(pathToFileURL(process.argv[2]));
const q = await createQZRandomMap();

const n = 8;
const arrays = () => ({ grid: new Int16Array((n + 1) * (n + 1)).fill(7),
                        mask: new Uint8Array(n * n).fill(9), levels: new Uint8Array(n * n).fill(11) });
const cases = [
  ['Uint8Array for a height grid', TypeError, 'heightGrid must be of type Int16Array',
   (a) => q.QZInvertHeightMap(a.levels, a.mask, a.levels, n, n, 1024, 0)],
  ['plain array for a map', TypeError, 'map must be of type Uint8Array', () => q.QZSwapRows([1, 2, 3, 4], 2, 2)],
  ['rows not an integer', TypeError, 'rows must be an integer', (a) => q.QZSwapRows(a.mask, 2.5, 2)],
  ['cols a string', TypeError, 'cols must be an integer', (a) => q.QZSwapRows(a.mask, 2, '2')],
  ['rows beyond 32 bits', RangeError, 'outside the signed 32-bit range', (a) => q.QZSwapRows(a.mask, 2 ** 31, 1)],
  ['seaLevel beyond 32 bits', RangeError, 'does not fit in 32 bits',
   (a) => q.QZMoveSeaLevel(a.mask, a.levels, n, n, 2 ** 32)],
  ['seed not an integer', TypeError, 'seed must be an integer',
   (a) => q.QZGenRandom(a.grid, a.mask, a.levels, n, n, n, 0, 1.5)],
  ['exaggeration not a number', TypeError, 'verticalExaggeration must be a number',
   (a) => q.QZDrawPic3D(a.grid, n, n, 1024, 0, '1')],
  ['grid one sample short', RangeError, 'heightGrid holds 80 elements; the map needs 81',
   (a) => q.QZProcessAfterLoad(a.grid.subarray(1), a.levels, n, n, 1024)],
  ['level map one byte short', RangeError, 'levelMap holds 63 elements; the map needs 64',
   (a) => q.QZProcessAfterLoadBMP(a.grid, a.levels.subarray(1), a.mask, n, n, 1024, 0)],
  ['null land mask', TypeError, 'refused: landMask is null while its size says 64 bytes',
   (a) => q.QZGenRandom(a.grid, null, a.levels, n, n, n, 0, 1)],
  ['negative rows', RangeError, 'refused: rows or cols is negative', (a) => q.QZSwapRows(a.mask, -1, n)],
  ['byte map above 2^31 - 1 bytes', RangeError, 'is above 2^31 - 1', (a) => q.QZSwapRows(a.mask, 65536, 32768)],
  ['generator: not square', RangeError, 'refused: rows or cols is below 1, or heightRange',
   (a) => q.QZGenRandom(a.grid, a.mask, a.levels, n, n - 1, n, 0, 1)],
  ['inversion with heightScale 0', RangeError, 'refused: heightScale is 0',
   (a) => q.QZInvertHeightMap(a.grid, a.mask, a.levels, n, n, 255, 0)],
  ['createMap of negative size', RangeError, 'createMap: refused: rows or cols is negative', () => q.createMap(-1, 1)],
];
let failures = 0;
for (const [what, type, message, call] of cases) {
  const a = arrays(), before = JSON.stringify([...a.grid, ...a.mask, ...a.levels]);
  try {
    call(a);
    console.error(`api errors: ${what}: no error`), ++failures;
  } catch (error) {
    if (!(error instanceof type) || !error.message.includes(message)) {
      console.error(`api errors: ${what}: ${error.name}: ${error.message}`), ++failures;
    }
  }
  if (JSON.stringify([...a.grid, ...a.mask, ...a.levels]) !== before)
    console.error(`api errors: ${what}: an array changed`), ++failures;
}
// Allowed beside them: null for empty buffers, longer arrays, a seaLevel
// held as a negative number, an empty relief where nothing is drawn.
const a = arrays();
q.QZMoveSeaLevel(null, null, 0, n, 0);
q.QZSwapRows(new Uint8Array(100), 3, 3);
q.QZMoveSeaLevel(a.mask, a.levels, n, n, -1);
if (a.mask.some((m) => m !== 0)) console.error('api errors: seaLevel -1 made land'), ++failures;
const relief = q.QZDrawPic3D(a.grid, n, n, 255, 0, 1);
if (relief.strips !== 0 || relief.vertices.length !== 0) console.error('api errors: heightScale 0 drew'), ++failures;
if (failures) process.exit(1);
console.log(`api errors: ${cases.length} refusals thrown as documented, arrays untouched`);
