// The map's own files and its exports, as qzmap writes them: map.json with
// its keys sorted, the three pictures (samples as qzmap's, coded by
// fast-png), raw 16-bit little-endian heights, the scaled 16-bit PNG and
// the OBJ mesh with qzmap's numbers.
import { encode } from 'fast-png';
import { heightScale } from './camera.mjs';

export const HEIGHT_OFFSET = 32768;

export function mapJson(map) {
  const facts = { cols: map.cols, heightOffset: HEIGHT_OFFSET, heightRange: map.heightRange,
                  rows: map.rows, seaLevel: map.seaLevel };
  if (map.seed !== null && map.seed !== undefined) facts.seed = map.seed;
  return `${JSON.stringify(facts, null, 2)}\n`;
}

const gray = (width, height, data, depth) => encode({ width, height, data, depth, channels: 1 });

export const levelsPng = (map) => gray(map.cols, map.rows, map.levels, 8);
export const landPng = (map) => gray(map.cols, map.rows, map.land, 8);
export function heightsPng(map) {
  const samples = new Uint16Array(map.grid.length);
  for (let i = 0; i < samples.length; ++i) samples[i] = map.grid[i] + HEIGHT_OFFSET;
  return gray(map.cols + 1, map.rows + 1, samples, 16);
}

function extremes(grid) {
  let lowest = 32767, highest = -32768;
  for (const h of grid) { if (h < lowest) lowest = h; if (h > highest) highest = h; }
  return { lowest, highest };
}

// Heights + offset, the offset lifting the lowest to 0 when it is negative.
export function rawHeights(map) {
  const offset = Math.max(0, -extremes(map.grid).lowest);
  const bytes = new Uint8Array(2 * map.grid.length);
  const view = new DataView(bytes.buffer);
  map.grid.forEach((h, i) => view.setUint16(2 * i, (h + offset) & 0xffff, true));
  return bytes;
}

// The heights spread over 0..65535, rounded to nearest (qzmap export's PNG).
export function scaledHeightsPng(map) {
  const { lowest, highest } = extremes(map.grid);
  const span = highest - lowest;
  const samples = new Uint16Array(map.grid.length);
  if (span) map.grid.forEach((h, i) => { samples[i] = Math.floor((2 * (h - lowest) * 65535 + span) / (2 * span)); });
  return gray(map.cols + 1, map.rows + 1, samples, 16);
}

// std::to_chars(double): the shorter of the shortest fixed and exponent
// forms, fixed on a tie; the exponent has a sign and at least two digits.
export function shortestNumber(v) {
  if (Object.is(v, -0)) return '-0';
  const [digits, exponent] = v.toExponential().split('e');
  const power = Number(exponent);
  const scientific = `${digits}e${power < 0 ? '-' : '+'}${String(Math.abs(power)).padStart(2, '0')}`;
  let fixed = v.toString();
  if (fixed.includes('e')) fixed = v.toLocaleString('en-US', { useGrouping: false, maximumFractionDigits: 100 });
  return scientific.length < fixed.length ? scientific : fixed;
}

// An ostream's float: %g with six significant digits.
export function shownFloat(v) {
  const power = v === 0 ? 0 : Math.floor(Math.log10(Math.abs(Number(v.toPrecision(6)))));
  const strip = (s) => (s.includes('.') ? s.replace(/\.?0+$/, '') : s);
  if (power < -4 || power >= 6) {
    const [digits, exponent] = v.toExponential(5).split('e');
    const e = Number(exponent);
    return `${strip(digits)}e${e < 0 ? '-' : '+'}${String(Math.abs(e)).padStart(2, '0')}`;
  }
  return strip(v.toFixed(Math.max(0, 5 - power)));
}

// The OBJ as qzmap export writes it for a map named `name`.
export function objMesh(map, name, exaggeration) {
  const e = Math.fround(exaggeration);
  const rows = map.rows, cols = map.cols, scale = heightScale(map.heightRange);
  const lines = [`# qzmap mesh of ${name}, ${rows} x ${cols} cells, exaggeration ${shownFloat(e)}`,
                 '# x = rows/2 - row, z = column - cols/2, y = height / heightScale * exaggeration'];
  for (let r = 0; r <= rows; ++r) {
    for (let c = 0; c <= cols; ++c) {
      const h = map.grid[r * (cols + 1) + c];
      lines.push(`v ${shortestNumber((rows - 2 * r) / 2)} ${shortestNumber(h * e / scale)} ${shortestNumber((2 * c - cols) / 2)}`);
    }
  }
  const vertex = (r, c) => r * (cols + 1) + c + 1;
  for (let r = 0; r < rows; ++r) {
    for (let c = 0; c < cols; ++c) {
      lines.push(`f ${vertex(r, c + 1)} ${vertex(r, c)} ${vertex(r + 1, c)}`);
      lines.push(`f ${vertex(r, c + 1)} ${vertex(r + 1, c)} ${vertex(r + 1, c + 1)}`);
    }
  }
  return new TextEncoder().encode(`${lines.join('\n')}\n`);
}
