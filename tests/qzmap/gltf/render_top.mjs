// node render_top.mjs OUTDIR WIDTH HEIGHT FILE.glb ROWS COLS [FILE.glb ROWS COLS]...
// Loads each .glb with three.js's GLTFLoader in one headless Chromium and
// renders it straight from above as `qzmap preview --top -W WIDTH -H HEIGHT`
// frames its map: orthographic, row 0 at the top, column 0 on the left, the
// map's extent filling 96 % of the picture's limiting side, on the
// preview's sky. Writes OUTDIR/NAME.png for FILE NAME.glb (the canvas's own
// pixels) and prints one line per file with what the loader found.
import { readFile, writeFile } from 'node:fs/promises';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { onPath } from '../../wasm/browser/local_browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [outDir, width, height, ...rest] = process.argv.slice(2);
const maps = [];
for (let i = 0; i + 2 < rest.length; i += 3) {
  maps.push({ file: rest[i], rows: Number(rest[i + 1]), cols: Number(rest[i + 2]) });
}
if (!outDir || maps.length === 0 || maps.length * 3 !== rest.length) {
  console.error('usage: node render_top.mjs OUTDIR WIDTH HEIGHT FILE.glb ROWS COLS...');
  process.exit(2);
}

// The page and its files come from here, never from a network: every
// request to the made-up origin is answered from disk, any other aborted.
const origin = 'http://glb.test';
const page_html = `<!doctype html><html><body style="margin:0">
<canvas id="c" width="${width}" height="${height}"></canvas>
<script type="importmap">{"imports": {"three": "/three/build/three.module.js",
  "three/addons/": "/three/examples/jsm/"}}</script>
<script type="module">
import * as THREE from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
const canvas = document.getElementById('c');
const renderer = new THREE.WebGLRenderer({ canvas, antialias: false, preserveDrawingBuffer: true });
renderer.setPixelRatio(1);
renderer.setSize(${width}, ${height}, false);
// The preview's sky, glClearColor(0.16, 0.18, 0.22): bytes 41, 46, 56.
renderer.setClearColor(new THREE.Color().setRGB(41 / 255, 46 / 255, 56 / 255, THREE.SRGBColorSpace));
window.renderTop = async (url, rows, cols) => {
  const gltf = await new GLTFLoader().loadAsync(url);
  const scene = gltf.scene;
  let vertices = 0, triangles = 0, textured = 0;
  scene.traverse((o) => {
    if (!o.isMesh) return;
    vertices += o.geometry.attributes.position.count;
    triangles += o.geometry.index.count / 3;
    if (o.material.map) textured += 1;
  });
  // qzmap preview --top: eye x is scene z, eye y is scene x; the window
  // fits the map's extent at 96 % of the limiting side.
  const aspect = ${width} / ${height};
  const halfHeight = Math.max(rows / 2, cols / 2 / aspect) / 0.96, halfWidth = halfHeight * aspect;
  const camera = new THREE.OrthographicCamera(-halfWidth, halfWidth, halfHeight, -halfHeight, 1, 1e6);
  camera.up.set(1, 0, 0);
  camera.position.set(0, 5e5, 0);
  camera.lookAt(0, 0, 0);
  renderer.render(scene, camera);
  return { vertices, triangles, textured, extras: gltf.parser.json.nodes[0].extras,
           png: canvas.toDataURL('image/png') };
};
window.ready = true;
</script></body></html>`;

const files = new Map(maps.map((m, i) => [`/maps/${i}.glb`, m.file]));
const browser = await chromium.launch({
  executablePath: onPath('chromium'),
  args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync',
         '--enable-unsafe-swiftshader'],
});
let failed = false;
try {
  const page = await browser.newPage({ viewport: { width: Number(width), height: Number(height) } });
  page.on('pageerror', (e) => { console.error(`page error: ${e.message}`); failed = true; });
  await page.route('**/*', async (route) => {
    const url = new URL(route.request().url());
    if (url.origin !== origin) return route.abort();
    if (url.pathname === '/') return route.fulfill({ contentType: 'text/html', body: page_html });
    const path = url.pathname.startsWith('/three/')
      ? join(here, 'node_modules', url.pathname)
      : files.get(url.pathname);
    if (!path) return route.fulfill({ status: 404 });
    const type = path.endsWith('.js') ? 'text/javascript' : 'model/gltf-binary';
    return route.fulfill({ contentType: type, body: await readFile(path) });
  });
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.ready === true);
  for (const [i, m] of maps.entries()) {
    const r = await page.evaluate(([u, rows, cols]) => window.renderTop(u, rows, cols),
                                  [`/maps/${i}.glb`, m.rows, m.cols]);
    const name = basename(m.file, '.glb');
    await writeFile(join(outDir, `${name}.png`), Buffer.from(r.png.split(',')[1], 'base64'));
    console.log(`${basename(m.file)}: GLTFLoader read ${r.vertices} vertices, ${r.triangles} ` +
                `triangles, ${r.textured} textured meshes, extras ${JSON.stringify(r.extras)}`);
  }
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
