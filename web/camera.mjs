// The relief's camera, as qzmap's preview frames it and its view moves it:
// the boxes around up to 32 x 32 blocks of the grid in the library's scene,
// the nearest distance (or smallest window, from the top) at which all
// their corners fill 96 % of the picture, then what orbit, pan and zoom did.
// Matrices are column-major arrays of 16 doubles, as WebGL takes them.

const BLOCKS_PER_SIDE = 32;
const FRAME_FILL = 0.96;
export const DEGREES_PER_PIXEL = 0.4;
export const ZOOM_PER_STEP = 0.85;
const NEAREST_ZOOM = 1 / 64;
const FARTHEST_ZOOM = 16;

// The library's integer rules (qz/map_rules.h), exact for 32-bit values.
function roundedQuotient(n, d) {
  const un = Math.abs(n), ud = Math.abs(d);
  const q = Math.floor(un / ud), rest = un - q * ud;
  const up = rest > ud - rest || (rest === ud - rest && q % 2 === 1) ? 1 : 0;
  return ((n < 0) !== (d < 0) ? -1 : 1) * (q + up);
}
export const heightScale = (heightRange) => Math.floor(heightRange / 256);
export const previewLevel = (sample, scale) => roundedQuotient(sample, scale);
export const sceneX = (rows, r) => roundedQuotient(rows - 2 * r, 2);
export const sceneZ = (cols, c) => roundedQuotient(2 * c - cols, 2);
export function sceneY(level, exaggeration) {
  const product = level * Math.fround(exaggeration);
  if (Number.isNaN(product)) return 0;
  if (product >= 2147483647) return 2147483647;
  if (product <= -2147483648) return -2147483648;
  let whole = Math.floor(product);
  const fraction = product - whole;
  if (fraction > 0.5 || (fraction === 0.5 && whole % 2 !== 0)) whole += 1;
  return whole;
}

export const defaultExaggeration = (rows, cols) => Math.fround(Math.max(rows, cols) / 1024);

const identity = () => [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
const at = (m, row, col) => m[col * 4 + row];
const set = (m, row, col, v) => { m[col * 4 + row] = v; };

export function multiply(a, b) {
  const m = new Array(16).fill(0);
  for (let r = 0; r < 4; ++r) {
    for (let c = 0; c < 4; ++c) {
      let sum = 0;
      for (let k = 0; k < 4; ++k) sum += at(a, r, k) * at(b, k, c);
      set(m, r, c, sum);
    }
  }
  return m;
}

function transform(a, p) {
  const out = [0, 0, 0, 0];
  for (let r = 0; r < 4; ++r) out[r] = at(a, r, 0) * p[0] + at(a, r, 1) * p[1] + at(a, r, 2) * p[2] + at(a, r, 3);
  return out;
}

function translation(t) {
  const m = identity();
  for (let i = 0; i < 3; ++i) set(m, i, 3, t[i]);
  return m;
}

// Exact at quarter turns: a straight view mixes no trace of the heights in.
function cosSin(degrees) {
  const turns = degrees / 90;
  if (turns === Math.floor(turns)) {
    return [[1, 0], [0, 1], [-1, 0], [0, -1]][((turns % 4) + 4) % 4];
  }
  return [Math.cos(degrees * Math.PI / 180), Math.sin(degrees * Math.PI / 180)];
}

function rotation(axis, degrees) {
  const [c, s] = cosSin(degrees);
  const a = axis === 0 ? 1 : 2, b = axis === 0 ? 2 : 0;
  const m = identity();
  set(m, a, a, c); set(m, a, b, -s);
  set(m, b, a, s); set(m, b, b, c);
  return m;
}

export function viewRotation(angles) {
  const elevation = angles.top ? 90 : angles.elevation;
  return multiply(rotation(0, elevation), rotation(1, 90 + angles.azimuth));
}

function corners(box) {
  const all = [];
  for (let k = 0; k < 8; ++k) {
    all.push([k & 1 ? box.max[0] : box.min[0], k & 2 ? box.max[1] : box.min[1], k & 4 ? box.max[2] : box.min[2]]);
  }
  return all;
}

const blockEdge = (side, block) => Math.floor(side * block / Math.min(side, BLOCKS_PER_SIDE));

// The boxes of the blocks of a (rows+1) x (cols+1) height grid.
export function reliefBlocks(grid, rows, cols, heightRange, exaggeration) {
  const scale = Math.max(heightScale(heightRange), 1);
  const boxes = [];
  for (let i = 0; i < Math.max(Math.min(rows, BLOCKS_PER_SIDE), 1); ++i) {
    for (let j = 0; j < Math.max(Math.min(cols, BLOCKS_PER_SIDE), 1); ++j) {
      const r0 = blockEdge(rows, i), r1 = blockEdge(rows, i + 1);
      const c0 = blockEdge(cols, j), c1 = blockEdge(cols, j + 1);
      let lowest = 32767, highest = -32768;
      for (let r = r0; r <= r1; ++r) {
        const row = r * (cols + 1);
        for (let c = c0; c <= c1; ++c) {
          const h = grid[row + c];
          if (h < lowest) lowest = h;
          if (h > highest) highest = h;
        }
      }
      const y0 = sceneY(previewLevel(lowest, scale), exaggeration);
      const y1 = sceneY(previewLevel(highest, scale), exaggeration);
      boxes.push({ min: [sceneX(rows, r1), Math.min(y0, y1), sceneZ(cols, c0)],
                   max: [sceneX(rows, r0), Math.max(y0, y1), sceneZ(cols, c1)] });
    }
  }
  return boxes;
}

function targetOf(boxes) {
  const min = [...boxes[0].min], max = [...boxes[0].max];
  for (const box of boxes) {
    for (let i = 0; i < 3; ++i) { min[i] = Math.min(min[i], box.min[i]); max[i] = Math.max(max[i], box.max[i]); }
  }
  const middle = [0, 1, 2].map((i) => (min[i] + max[i]) / 2);
  let best = null, bestDistance = Infinity;
  for (const box of boxes) {
    let distance = 0;
    const p = [0, 1, 2].map((i) => {
      const v = Math.min(Math.max(middle[i], box.min[i]), box.max[i]);
      distance += (v - middle[i]) * (v - middle[i]);
      return v;
    });
    if (distance < bestDistance) { best = p; bestDistance = distance; }
  }
  return best;
}

function eyePoints(points, centre, turn) {
  return points.map((p) => transform(turn, [p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]]));
}

function perspectiveExtent(eye, distance) {
  const e = { minX: Infinity, maxX: -Infinity, minY: Infinity, maxY: -Infinity };
  for (const p of eye) {
    const depth = distance - p[2];
    e.minX = Math.min(e.minX, p[0] / depth); e.maxX = Math.max(e.maxX, p[0] / depth);
    e.minY = Math.min(e.minY, p[1] / depth); e.maxY = Math.max(e.maxY, p[1] / depth);
  }
  return e;
}

function windowAround(e, aspect) {
  let halfHeight = Math.max((e.maxY - e.minY) / 2, (e.maxX - e.minX) / 2 / aspect) / FRAME_FILL;
  if (!(halfHeight > 0)) halfHeight = 1;
  const halfWidth = halfHeight * aspect;
  const cx = (e.minX + e.maxX) / 2, cy = (e.minY + e.maxY) / 2;
  return { minX: cx - halfWidth, maxX: cx + halfWidth, minY: cy - halfHeight, maxY: cy + halfHeight };
}

function frustumWindow(w, near, far) {
  const m = new Array(16).fill(0);
  set(m, 0, 0, 2 / (w.maxX - w.minX)); set(m, 0, 2, (w.maxX + w.minX) / (w.maxX - w.minX));
  set(m, 1, 1, 2 / (w.maxY - w.minY)); set(m, 1, 2, (w.maxY + w.minY) / (w.maxY - w.minY));
  set(m, 2, 2, -(far + near) / (far - near)); set(m, 2, 3, -2 * far * near / (far - near));
  set(m, 3, 2, -1);
  return m;
}

function orthoWindow(w, near, far) {
  const m = identity();
  set(m, 0, 0, 2 / (w.maxX - w.minX)); set(m, 0, 3, -(w.maxX + w.minX) / (w.maxX - w.minX));
  set(m, 1, 1, 2 / (w.maxY - w.minY)); set(m, 1, 3, -(w.maxY + w.minY) / (w.maxY - w.minY));
  set(m, 2, 2, -2 / (far - near)); set(m, 2, 3, -(far + near) / (far - near));
  return m;
}

function singlePrecisionSlack(points, distance) {
  let largest = distance;
  for (const p of points) largest = Math.max(largest, Math.abs(p[0]), Math.abs(p[1]), Math.abs(p[2]));
  return largest * 2 ** -20;
}

function fittingDistance(eye, tanHalfX, tanHalfY) {
  let closest = 0, farEnough = 0;
  for (const p of eye) {
    closest = Math.max(closest, p[2]);
    farEnough = Math.max(farEnough, p[2] + Math.abs(p[0]) / tanHalfX, p[2] + Math.abs(p[1]) / tanHalfY);
  }
  if (!(farEnough > closest)) return closest + 1;
  const fits = (d) => {
    const e = perspectiveExtent(eye, d);
    return e.maxX - e.minX <= 2 * tanHalfX && e.maxY - e.minY <= 2 * tanHalfY;
  };
  let lo = closest, hi = farEnough;
  for (let i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
    const mid = lo + (hi - lo) / 2;
    if (fits(mid)) hi = mid; else lo = mid;
  }
  return hi;
}

// The preview's camera for these boxes, angles and aspect (width / height).
export function frameBoxes(boxes, angles, aspect) {
  const turn = viewRotation(angles);
  const points = boxes.flatMap(corners);
  const c = targetOf(boxes);
  const eye = eyePoints(points, c, turn);
  const toTarget = translation([-c[0], -c[1], -c[2]]);
  if (angles.top) {
    const e = { minX: 0, maxX: 0, minY: 0, maxY: 0 };
    let deepest = 0;
    for (const p of eye) {
      e.minX = Math.min(e.minX, p[0]); e.maxX = Math.max(e.maxX, p[0]);
      e.minY = Math.min(e.minY, p[1]); e.maxY = Math.max(e.maxY, p[1]);
      deepest = Math.max(deepest, Math.abs(p[2]));
    }
    const reach = deepest * 1.01 + 1 + singlePrecisionSlack(points, 0);
    return { projection: orthoWindow(windowAround(e, aspect), -reach, reach),
             modelview: multiply(turn, toTarget), target: c, distance: 0 };
  }
  const tanHalfY = Math.tan(angles.fov * Math.PI / 180 / 2);
  const distance = fittingDistance(eye, FRAME_FILL * tanHalfY * aspect, FRAME_FILL * tanHalfY);
  let nearest = Infinity, farthest = 0;
  for (const p of eye) { nearest = Math.min(nearest, distance - p[2]); farthest = Math.max(farthest, distance - p[2]); }
  const slack = singlePrecisionSlack(points, distance);
  const near = Math.max(nearest / 2 - slack, nearest / 64);
  const far = farthest * 1.01 + slack + 1;
  return { projection: frustumWindow(windowAround(perspectiveExtent(eye, distance), aspect), near, far),
           modelview: multiply(translation([0, 0, -distance]), multiply(turn, toTarget)),
           target: c, distance };
}

function reachFrom(boxes, centre) {
  let reach = 0;
  for (const box of boxes) {
    for (const p of corners(box)) reach = Math.max(reach, Math.hypot(p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]));
  }
  return reach;
}

// The framing and what the person did since, as qzmap view keeps them.
export class ViewCamera {
  constructor(boxes, angles, aspect) { this.reframe(boxes, angles, aspect); }

  reframe(boxes, angles, aspect) {
    this.framing = { camera: frameBoxes(boxes, angles, aspect), angles: { ...angles }, aspect };
    this.framing.radius = reachFrom(boxes, this.framing.camera.target);
    this.pose = { angles: { ...angles }, zoom: 1, pan: [0, 0, 0] };
  }

  setRadius(boxes) { this.framing.radius = reachFrom(boxes, this.framing.camera.target); }

  orbit(dx, dy) {
    const a = this.pose.angles;
    a.azimuth = a.azimuth + dx * DEGREES_PER_PIXEL;
    a.azimuth -= 360 * Math.round(a.azimuth / 360);
    if (!a.top) a.elevation = Math.min(Math.max(a.elevation + dy * DEGREES_PER_PIXEL, 0), 90);
  }

  pan(dx, dy, width, height) {
    const now = this.camera(width / height);
    const depth = this.pose.angles.top ? 1 : now.distance;
    const eyeX = 2 * dx / width * depth / at(now.projection, 0, 0);
    const eyeY = -2 * dy / height * depth / at(now.projection, 1, 1);
    const turn = viewRotation(this.pose.angles);
    for (let i = 0; i < 3; ++i) this.pose.pan[i] -= at(turn, 0, i) * eyeX + at(turn, 1, i) * eyeY;
  }

  zoom(steps) {
    this.pose.zoom = Math.min(Math.max(this.pose.zoom * ZOOM_PER_STEP ** steps, NEAREST_ZOOM), FARTHEST_ZOOM);
  }

  isFraming(aspect) {
    const a = this.pose.angles, b = this.framing.angles;
    return a.azimuth === b.azimuth && a.elevation === b.elevation && a.fov === b.fov && a.top === b.top &&
           this.pose.zoom === 1 && this.pose.pan.every((v) => v === 0) && aspect === this.framing.aspect;
  }

  // In the framing's own pose and aspect, the framing's camera exactly.
  camera(aspect) {
    const f = this.framing;
    if (this.isFraming(aspect)) return f.camera;
    const top = this.pose.angles.top;
    const projection = [...f.camera.projection];
    const target = [0, 1, 2].map((i) => f.camera.target[i] + this.pose.pan[i]);
    for (let col = 0; col < 4; ++col) {
      projection[col * 4] *= f.aspect / aspect;
      if (top) { projection[col * 4] /= this.pose.zoom; projection[col * 4 + 1] /= this.pose.zoom; }
    }
    const reach = f.radius + Math.hypot(...this.pose.pan) + 1;
    const turn = viewRotation(this.pose.angles);
    const toTarget = translation(target.map((v) => -v));
    if (top) {
      set(projection, 2, 2, -2 / (2 * reach)); set(projection, 2, 3, 0);
      return { projection, modelview: multiply(turn, toTarget), target, distance: 0 };
    }
    const distance = f.camera.distance * this.pose.zoom;
    const near = Math.max(distance - reach, distance / 256), far = distance + reach;
    set(projection, 2, 2, -(far + near) / (far - near)); set(projection, 2, 3, -2 * far * near / (far - near));
    return { projection, modelview: multiply(translation([0, 0, -distance]), multiply(turn, toTarget)), target, distance };
  }
}

// Gauss-Jordan with partial pivoting; NaN when singular.
function inverse(m) {
  const a = [...m], inv = identity();
  for (let col = 0; col < 4; ++col) {
    let pivot = col;
    for (let r = col + 1; r < 4; ++r) if (Math.abs(at(a, r, col)) > Math.abs(at(a, pivot, col))) pivot = r;
    if (at(a, pivot, col) === 0) return new Array(16).fill(NaN);
    for (let k = 0; k < 4; ++k) {
      let t = at(a, col, k); set(a, col, k, at(a, pivot, k)); set(a, pivot, k, t);
      t = at(inv, col, k); set(inv, col, k, at(inv, pivot, k)); set(inv, pivot, k, t);
    }
    const scale = 1 / at(a, col, col);
    for (let k = 0; k < 4; ++k) { set(a, col, k, at(a, col, k) * scale); set(inv, col, k, at(inv, col, k) * scale); }
    for (let r = 0; r < 4; ++r) {
      if (r === col) continue;
      const f = at(a, r, col);
      for (let k = 0; k < 4; ++k) { set(a, r, k, at(a, r, k) - f * at(a, col, k)); set(inv, r, k, at(inv, r, k) - f * at(inv, col, k)); }
    }
  }
  return inv;
}

// The scene point at pixel (x, y) from the top left, of depth 0..1; null for the sky.
export function unproject(camera, width, height, x, y, depth) {
  if (!(depth < 1)) return null;
  const toScene = inverse(multiply(camera.projection, camera.modelview));
  const p = transform(toScene, [2 * x / width - 1, 1 - 2 * y / height, 2 * depth - 1]);
  if (!(p[3] !== 0) || !Number.isFinite(p[3])) return null;
  return [p[0] / p[3], p[1] / p[3], p[2] / p[3]];
}
