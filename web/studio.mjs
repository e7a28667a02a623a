// The studio page: controls and keys send changes to the worker, which
// answers with the map and its relief streams; the view draws them with
// qzmap view's camera, a coarse copy while it moves.
import { decode } from 'fast-png';
import { ViewCamera, multiply, reliefBlocks, unproject, heightScale, previewLevel, sceneY } from './camera.mjs';
import { ReliefGl } from './relief_gl.mjs';
import * as files from './map_files.mjs';

const FIRST_ANGLES = { azimuth: 0, elevation: 42, fov: 34, top: false };
const STILL_AFTER_MS = 150;
const MAX_SIDE = 4096;
const MAX_PICTURE_BYTES = 4097 * 4097 * 9 + (1 << 20);
const $ = (id) => document.getElementById(id);

const canvas = $('view');
const relief = new ReliefGl(canvas);
const worker = new Worker(new URL('./worker.mjs', import.meta.url), { type: 'module' });

const state = { map: null, exaggeration: 0.5, camera: null, moving: false, lastInput: 0,
                pending: 0, frames: 0, fullFrames: 0, snapshots: 0, undoable: 0, lastDraw: 0 };

// ---- the worker ----
let nextId = 1;
const waiting = new Map();
let ready;
const workerReady = new Promise((resolve) => { ready = resolve; });
worker.onmessage = ({ data }) => {
  if (data.ready) return ready();
  const { resolve, reject } = waiting.get(data.id);
  waiting.delete(data.id);
  if (data.error) reject(new Error(data.error)); else resolve(data);
};

function ask(op, args) {
  const id = nextId++;
  return new Promise((resolve, reject) => {
    waiting.set(id, { resolve, reject });
    worker.postMessage({ id, op, args });
  });
}

const aspect = () => canvas.width / canvas.height;
const boxes = () => reliefBlocks(state.map.grid, state.map.rows, state.map.cols, state.map.heightRange, state.exaggeration);

// fromSlider: the slider keeps where the person has moved it meanwhile.
function take(answer, sizeBefore, fromSlider) {
  const sizeChanged = !sizeBefore || sizeBefore.rows !== answer.map.rows || sizeBefore.cols !== answer.map.cols;
  state.map = answer.map;
  state.exaggeration = answer.exaggeration;
  state.undoable = answer.undoable;
  state.historyBytes = answer.historyBytes;
  const started = performance.now();
  relief.upload('full', answer.full);
  relief.upload('moving', answer.moving);
  state.uploadMs = performance.now() - started;
  if (!state.camera || answer.framing === 'new' || answer.framing?.startsWith('import') || sizeChanged) {
    state.camera = new ViewCamera(boxes(), FIRST_ANGLES, aspect());
  } else {
    state.camera.setRadius(boxes());
  }
  if (!fromSlider) {
    $('sea-level').value = state.map.seaLevel;
    $('sea-level-shown').value = state.map.seaLevel;
  }
  if (state.map.seed !== null) $('seed').value = state.map.seed;
  show(`${state.map.rows} x ${state.map.cols}, seed ${state.map.seed ?? 'none'}, sea level ${state.map.seaLevel} - ${answer.what}`);
  redraw();
}

// One change at a time, in order; a refusal leaves the map as it was.
// args may be a function, called when the change's turn comes.
let queue = Promise.resolve();
function change(op, args) {
  state.pending++;
  const progress = setTimeout(() => { $('progress').hidden = false; }, 200);
  queue = queue.then(async () => {
    const before = state.map && { rows: state.map.rows, cols: state.map.cols };
    const started = performance.now();
    try {
      const given = typeof args === 'function' ? args() : args;
      take(await ask(op, given), before, !!given?.slider);
      state.changeStarted = started;
    } catch (error) {
      show(`${op}: ${error.message}`);
    } finally {
      clearTimeout(progress);
      $('progress').hidden = true;
      state.pending--;
    }
  });
  return queue;
}

function show(text) { $('status').textContent = text; }

// ---- drawing ----
let frameRequested = false;
function redraw() {
  if (frameRequested) return;
  frameRequested = true;
  requestAnimationFrame(frame);
}

function drawNow(moving) {
  if (!state.camera) return;
  const camera = state.camera.camera(aspect());
  relief.draw(multiply(camera.projection, camera.modelview), moving);
  state.frames++;
  if (!moving) state.fullFrames++;
}

function frame() {
  frameRequested = false;
  const now = performance.now();
  const moving = now - state.lastInput < STILL_AFTER_MS;
  const started = now;
  drawNow(moving);
  if (state.changeStarted) relief.sync();
  state.lastDraw = performance.now() - started;
  // From a change asked to its frame on the screen, for the figures.
  if (state.changeStarted) { state.changeToFrameMs = performance.now() - state.changeStarted; state.changeStarted = 0; }
  state.moving = moving;
  if (moving) redraw();
}

function moved() { state.lastInput = performance.now(); redraw(); }

// ---- the view's mouse ----
let drag = null;
canvas.addEventListener('contextmenu', (e) => e.preventDefault());
canvas.addEventListener('pointerdown', (e) => {
  drag = { x: e.clientX, y: e.clientY, button: e.button };
  canvas.setPointerCapture(e.pointerId);
});
canvas.addEventListener('pointerup', () => { drag = null; });
canvas.addEventListener('pointermove', (e) => {
  if (!drag || !state.camera) return void showSample(e);
  const dx = e.clientX - drag.x, dy = e.clientY - drag.y;
  drag.x = e.clientX; drag.y = e.clientY;
  if (drag.button === 0) state.camera.orbit(dx, dy);
  else state.camera.pan(dx, dy, canvas.width, canvas.height);
  moved();
});
canvas.addEventListener('wheel', (e) => {
  e.preventDefault();
  if (!state.camera) return;
  state.camera.zoom(-Math.sign(e.deltaY));
  moved();
}, { passive: false });

// The sample under the cursor: the first point of its ray below the relief.
function showSample(e) {
  if (!state.map) return;
  const m = state.map, camera = state.camera.camera(aspect());
  const rect = canvas.getBoundingClientRect();
  const x = (e.clientX - rect.left) * canvas.width / rect.width, y = (e.clientY - rect.top) * canvas.height / rect.height;
  const a = unproject(camera, canvas.width, canvas.height, x, y, 0);
  const b = unproject(camera, canvas.width, canvas.height, x, y, 0.999999);
  if (!a || !b) return;
  const scale = Math.max(heightScale(m.heightRange), 1);
  const steps = 2048;
  for (let i = 0; i <= steps; ++i) {
    const p = a.map((v, k) => v + (b[k] - v) * i / steps);
    const r = Math.round(m.rows / 2 - p[0]), c = Math.round(p[2] + m.cols / 2);
    if (r < 0 || r > m.rows || c < 0 || c > m.cols) continue;
    const h = m.grid[r * (m.cols + 1) + c];
    if (p[1] <= sceneY(previewLevel(h, scale), state.exaggeration)) {
      const cell = Math.min(r, m.rows - 1) * m.cols + Math.min(c, m.cols - 1);
      $('sample').textContent = `row ${r}, column ${c}: height ${h}, level ${m.levels[cell]}`;
      return;
    }
  }
  $('sample').textContent = '';
}

// ---- controls ----
const number = (id) => Number($(id).value);
const freshSeed = () => crypto.getRandomValues(new Uint32Array(1))[0];

function newMap(seed) {
  $('seed').value = seed;
  return change('new', { size: number('size'), seed, heightRange: number('height-range'), seaLevel: number('new-sea-level') });
}

function home() { if (state.map) { state.camera = new ViewCamera(boxes(), FIRST_ANGLES, aspect()); redraw(); } }
function topView() {
  if (!state.map) return;
  const now = state.camera.pose.angles;
  state.camera = now.top ? new ViewCamera(boxes(), FIRST_ANGLES, aspect())
                         : new ViewCamera(boxes(), { ...FIRST_ANGLES, azimuth: now.azimuth, top: true }, aspect());
  redraw();
}
function exaggerate(factor) { return change('exaggeration', { value: state.exaggeration * factor }); }
const seaBy = (step) => change('sea', { level: state.map.seaLevel + step });

function download(name, bytes, type = 'application/octet-stream') {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = document.createElement('a');
  a.href = url; a.download = name;
  document.body.append(a); a.click(); a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

function snapshot() {
  if (!state.map) return;
  drawNow(false);
  const name = `${$('map-name').value}-view-${++state.snapshots}.png`;
  canvas.toBlob((blob) => blob.arrayBuffer().then((b) => download(name, new Uint8Array(b), 'image/png')), 'image/png');
}

const name = () => $('map-name').value || 'map';
const downloads = {
  'get-heights': () => download('heights.png', files.heightsPng(state.map), 'image/png'),
  'get-levels': () => download('levels.png', files.levelsPng(state.map), 'image/png'),
  'get-land': () => download('land.png', files.landPng(state.map), 'image/png'),
  'get-json': () => download('map.json', files.mapJson(state.map), 'application/json'),
  'get-raw': () => download(`${name()}.r16`, files.rawHeights(state.map)),
  'get-png16': () => download(`${name()}-heights.png`, files.scaledHeightsPng(state.map), 'image/png'),
  'get-obj': () => download(`${name()}.obj`, files.objMesh(state.map, name(), state.exaggeration), 'model/obj'),
};
// The glb through the worker, in qzmap's writer: it is no change, so it
// waits for none and leaves the map and its history as they are.
$('get-glb').addEventListener('click', async () => {
  if (!state.map) return;
  try {
    const { bytes } = await ask('glb', { name: `qzmap relief of ${name()}`, exaggeration: state.exaggeration });
    download(`${name()}.glb`, bytes, 'model/gltf-binary');
  } catch (error) {
    show(`glb: ${error.message}`);
  }
});
for (const [id, act] of Object.entries(downloads)) $(id).addEventListener('click', () => state.map && act());

// A picture to import: its header checked before it is decoded.
async function importPicture(file, asHeights) {
  try {
    if (file.size > MAX_PICTURE_BYTES) throw new Error(`${file.name} is too large (${file.size} bytes)`);
    const bytes = new Uint8Array(await file.arrayBuffer());
    const header = new DataView(bytes.buffer);
    if (bytes.length < 24 || header.getUint32(12) !== 0x49484452) throw new Error(`${file.name} is not a PNG picture`);
    const width = header.getUint32(16), height = header.getUint32(20);
    const cells = asHeights ? [width - 1, height - 1] : [width, height];
    if (!(cells[0] >= 1 && cells[1] >= 1 && cells[0] <= MAX_SIDE && cells[1] <= MAX_SIDE)) {
      throw new Error(`${file.name}: ${width} x ${height} pixels is not a map's picture (1..${MAX_SIDE} cells a side)`);
    }
    let picture;
    try {
      picture = decode(bytes);
    } catch (error) {
      throw new Error(`${file.name}: is not a picture that can be decoded (${error.message})`);
    }
    if (picture.channels !== 1 || picture.depth !== (asHeights ? 16 : 8)) {
      throw new Error(`${file.name}: is ${picture.depth}-bit with ${picture.channels} channels; ` +
                      `${asHeights ? 'heights need 16-bit' : 'levels need 8-bit'} gray`);
    }
    const [cols, rows] = cells;
    const args = { rows, cols, heightRange: number('height-range'), seaLevel: number('new-sea-level') };
    if (asHeights) {
      const grid = new Int16Array(picture.data.length);
      picture.data.forEach((v, i) => { grid[i] = v - files.HEIGHT_OFFSET; });
      await change('importHeights', { ...args, grid });
    } else {
      await change('importLevels', { ...args, levels: picture.data });
    }
  } catch (error) {
    show(`import: ${error.message}; the map is as it was`);
  }
}
$('import-levels').addEventListener('change', (e) => e.target.files[0] && importPicture(e.target.files[0], false));
$('import-heights').addEventListener('change', (e) => e.target.files[0] && importPicture(e.target.files[0], true));

const buttons = {
  'fresh-seed': () => { $('seed').value = freshSeed(); },
  generate: () => newMap(Number($('seed').value)),
  invert: () => change('invert'), flip: () => change('flip'), undo: () => change('undo'),
  'set-land': () => change('land', { percent: number('land-share') }),
  home, top: topView, flatter: () => exaggerate(1 / 1.25), steeper: () => exaggerate(1.25), snapshot,
};
for (const [id, act] of Object.entries(buttons)) $(id).addEventListener('click', act);
$('size').addEventListener('change', () => { $('height-range').value = $('size').value; });
// A drag gives more steps than a large map redraws: one step waits at a
// time, and it takes the slider's level when its turn comes.
let sliderWaiting = false;
$('sea-level').addEventListener('input', (e) => {
  $('sea-level-shown').value = e.target.value;
  if (sliderWaiting) return;
  sliderWaiting = true;
  change('sea', () => { sliderWaiting = false; return { level: Number($('sea-level').value), slider: true }; });
});

// qzmap view's keys, wherever the focus is but in a text field.
const keys = {
  i: () => change('invert'), f: () => change('flip'), u: () => change('undo'),
  n: () => newMap(freshSeed()), p: snapshot, t: topView, Home: home,
  ']': () => seaBy(1), '[': () => seaBy(-1), '}': () => seaBy(10), '{': () => seaBy(-10),
  '+': () => exaggerate(1.25), '=': () => exaggerate(1.25), '-': () => exaggerate(1 / 1.25),
};
document.addEventListener('keydown', (e) => {
  const typing = e.target instanceof HTMLInputElement && e.target.type !== 'range' && e.target.type !== 'file';
  if (typing || e.ctrlKey || e.metaKey || e.altKey || !keys[e.key] || !state.map) return;
  if (e.target.type === 'range' && (e.key === '[' || e.key === ']')) return;
  e.preventDefault();
  keys[e.key]();
});

// For the tests and the figures: the state, and a promise of no work pending.
window.qzStudio = {
  state,
  idle: async () => { await queue; await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); },
  drawFull: () => { drawNow(false); relief.sync(); },
  drawMoving: () => { drawNow(true); relief.sync(); },
  change,
};

await workerReady;
show('ready');
const query = new URLSearchParams(location.search);
if (query.has('size')) $('size').value = query.get('size');
$('height-range').value = query.get('heightRange') || $('size').value;
newMap(query.has('seed') ? Number(query.get('seed')) : freshSeed());
