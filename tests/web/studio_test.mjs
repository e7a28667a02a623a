// The map studio in headless chromium against qzmap, for one 256 map:
// the first frame and the top view against `qzmap preview`'s pictures,
// every download against qzmap's files and exports of the same map, each
// key and the sea slider against the matching qzmap command (`info --json`
// of the downloaded folder, map.json byte for byte), imports, refused
// pictures, and the keyboard reaching every labelled control.
//   node studio_test.mjs WEB_FOLDER QZMAP PICTURE_DIFF WORK
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, join } from 'node:path';
import { serve, launch, openStudio, canvasPng, residentBytes } from './browser.mjs';

const [webFolder, qzmap, pictureDiff, work] = process.argv.slice(2);
const { decode } = await import(createRequire(join(process.cwd(), 'build/web-deps/package.json')).resolve('fast-png'));
const W = 640, H = 480, SIZE = 256, SEED = 7;

rmSync(work, { recursive: true, force: true });
mkdirSync(work, { recursive: true });
const failures = [];
const check = (what, ok, detail = '') => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? `: ${detail}` : ''}`);
  if (!ok) failures.push(what);
};
const run = (program, args) => execFileSync(program, args, { cwd: work, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
const qz = (...args) => run(qzmap, args);
const read = (file) => readFileSync(join(work, file));
const info = (map) => { const facts = JSON.parse(qz('info', map, '--json')); delete facts.map; return JSON.stringify(facts); };
const samples = (file) => { const p = decode(read(file)); return { w: p.width, h: p.height, d: p.depth, c: p.channels, data: Buffer.from(p.data.buffer, p.data.byteOffset, p.data.byteLength) }; };
const sameSamples = (a, b) => { const x = samples(a), y = samples(b); return x.w === y.w && x.h === y.h && x.d === y.d && x.c === y.c && x.data.equals(y.data); };

// "pixels N differing D largest L beyond T K mean M" of two pictures.
function diff(a, b, threshold = 8) {
  const out = run(pictureDiff, [a, b, String(threshold)]);
  const n = out.match(/-?[\d.]+/g).map(Number);
  return { pixels: n[0], differing: n[1], largest: n[2], beyond: n[4], mean: n[5], text: out.trim() };
}

const { server, url } = await serve(webFolder);
const browser = await launch();
const errors = [];
let page;

// Chromium now and then drops a download begun right after another one
// (a few in the ~60 of a run here, whatever the pause): a second click is
// counted, and the run says so. Each wait takes only its own file's name,
// so a late first download is never taken for the next one.
const retriedDownloads = [];
async function saveDownload(click, file, name = basename(file)) {
  let download = null;
  for (let attempt = 0; attempt < 2 && !download; ++attempt) {
    if (attempt) retriedDownloads.push(file);
    const arrived = page.waitForEvent('download', { predicate: (d) => d.suggestedFilename() === name, timeout: 3000 });
    [download] = await Promise.all([arrived.catch(() => null), click()]);
  }
  if (!download) throw new Error(`${file}: no download of ${name} (${await page.textContent('#status')})`);
  await download.saveAs(join(work, file));
  return download.suggestedFilename();
}
const button = (id) => () => page.click(`#${id}`);

// The map's four files, downloaded into a folder.
async function downloadMap(folder) {
  rmSync(join(work, folder), { recursive: true, force: true });
  mkdirSync(join(work, folder));
  for (const [id, file] of [['get-json', 'map.json'], ['get-heights', 'heights.png'], ['get-levels', 'levels.png'], ['get-land', 'land.png']]) {
    await saveDownload(button(id), `${folder}/${file}`, file);
  }
}

async function expectMap(what, reference) {
  await page.evaluate(() => window.qzStudio.idle());
  await downloadMap('got');
  const json = read('got/map.json').equals(read(`${reference}/map.json`));
  const pictures = ['heights.png', 'levels.png', 'land.png'].every((f) => sameSamples(`got/${f}`, `${reference}/${f}`));
  let facts = false;
  try { facts = info('got') === info(reference); } catch (error) { console.log(String(error.stderr)); }
  check(what, json && pictures && facts, `map.json ${json ? 'equal' : 'differs'}, samples ${pictures ? 'equal' : 'differ'}, info ${facts ? 'agrees' : 'disagrees'}`);
}

const key = async (k) => { await page.focus('#view'); await page.keyboard.press(k); await page.evaluate(() => window.qzStudio.idle()); };

try {
  page = await openStudio(browser, url, `size=${SIZE}&seed=${SEED}`, errors);
  await page.fill('#map-name', 'm');
  qz('generate', 'm', '-s', String(SIZE), '--seed', String(SEED));

  // The first frame, the top view, and the first frame again.
  writeFileSync(join(work, 'first.png'), await canvasPng(page));
  qz('preview', 'm', 'preview.png', '-W', String(W), '-H', String(H));
  let d = diff('first.png', 'preview.png');
  check('first frame is preview\'s picture (channels within 1)', d.largest <= 1, d.text);
  await key('t');
  writeFileSync(join(work, 'top.png'), await canvasPng(page));
  qz('preview', 'm', 'top-preview.png', '-W', String(W), '-H', String(H), '--top');
  d = diff('top.png', 'top-preview.png');
  check('t is preview --top (channels within 1)', d.largest <= 1, d.text);
  // From the top, the canvas's middle is the map's middle sample.
  const box = await page.locator('#view').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  const sample = (await page.textContent('#sample')).match(/^row (\d+), column (\d+): height (-?\d+), level (\d+)$/);
  const heights = samples('m/heights.png');
  const middle = sample && [Number(sample[1]), Number(sample[2])];
  check('the sample under the cursor: the middle of the map from the top, its height and level',
        !!sample && Math.abs(middle[0] - SIZE / 2) <= 2 && Math.abs(middle[1] - SIZE / 2) <= 2 &&
        heights.data.readUInt16LE(2 * (middle[0] * (SIZE + 1) + middle[1])) - 32768 === Number(sample[3]) &&
        samples('m/levels.png').data[Math.min(middle[0], SIZE - 1) * SIZE + Math.min(middle[1], SIZE - 1)] === Number(sample[4]),
        sample ? sample[0] : await page.textContent('#sample'));
  await key('t');
  writeFileSync(join(work, 'again.png'), await canvasPng(page));
  check('t again gives back the first frame exactly', read('again.png').equals(read('first.png')));
  await page.mouse.move(300, 250);
  await page.mouse.down();
  await page.mouse.move(360, 280, { steps: 5 });
  await page.mouse.up();
  const moved = await canvasPng(page);
  await key('Home');
  check('a drag turns the view and Home frames it again', !moved.equals(read('first.png')) && (await canvasPng(page)).equals(read('first.png')));

  // The map's files and exports against qzmap's.
  await expectMap('downloads are qzmap\'s files of the map', 'm');
  const pngcheck = run('pngcheck', ['-q', 'got/heights.png', 'got/levels.png', 'got/land.png']);
  check('pngcheck passes the downloaded pictures', true, pngcheck.trim() || 'no complaint');
  qz('export', 'm', 'm.r16');
  qz('export', 'm', 'm-heights.png');
  qz('export', 'm', 'm.obj');
  await saveDownload(button('get-raw'), 'got.r16', 'm.r16');
  await saveDownload(button('get-png16'), 'got-heights.png', 'm-heights.png');
  await saveDownload(button('get-obj'), 'got.obj', 'm.obj');
  check('raw export byte for byte', read('got.r16').equals(read('m.r16')));
  check('16-bit PNG export: the same samples', sameSamples('got-heights.png', 'm-heights.png'));
  run('pngcheck', ['-q', 'got-heights.png']);
  check('OBJ export byte for byte', read('got.obj').equals(read('m.obj')));
  qz('export', 'm', 'm.glb');
  await saveDownload(button('get-glb'), 'got.glb', 'm.glb');
  check('glb export byte for byte', read('got.glb').equals(read('m.glb')), `${read('got.glb').length} bytes`);

  // Each key and the slider against qzmap's commands.
  const steps = [
    ['i', ['invert', 'm']], ['f', ['flip', 'm']], [']', ['sea', 'm', '-l', '129']], ['}', ['sea', 'm', '-l', '139']],
    ['[', ['sea', 'm', '-l', '138']], ['{', ['sea', 'm', '-l', '128']],
  ];
  for (const [k, command] of steps) {
    await key(k);
    qz(...command);
    await expectMap(`key ${k} is qzmap ${command.join(' ')}`, 'm');
  }
  // A drag: steps faster than the worker answers, the last one counts.
  for (let level = 130; level <= 140; ++level) await page.fill('#sea-level', String(level));
  qz('sea', 'm', '-l', '140');
  await expectMap('the slider dragged to 140 is qzmap sea -l 140', 'm');
  check('the slider stays where it was dragged', await page.inputValue('#sea-level') === '140');
  await page.fill('#land-share', '35.5');
  await page.click('#set-land');
  qz('sea', 'm', '--land', '35.5');
  await expectMap('land share 35.5 is qzmap sea --land 35.5', 'm');
  await key('u');
  qz('sea', 'm', '-l', '140');
  await expectMap('u undoes the land share', 'm');
  await key('u');
  qz('sea', 'm', '-l', '128');
  await expectMap('u again undoes the whole drag of the slider', 'm');
  await key('n');
  const seed = await page.inputValue('#seed');
  qz('generate', 'm', '-s', String(SIZE), '--seed', seed, '--force');
  await expectMap(`n is qzmap generate --seed ${seed} (the seed shown)`, 'm');
  const snapshot = await saveDownload(() => key('p'), 'snapshot.png', 'm-view-1.png');
  check('p downloads the view as a PNG', snapshot === 'm-view-1.png' && samples('snapshot.png').w === W, snapshot);
  run('pngcheck', ['-q', 'snapshot.png']);

  // Imports: through the decoder, as qzmap import reads the same pictures.
  await downloadMap('source');
  await page.setInputFiles('#import-levels', join(work, 'source/levels.png'));
  qz('import', 'source/levels.png', 'lv', '-r', String(SIZE), '-l', '128');
  await expectMap('a level picture imports as qzmap import does', 'lv');
  await page.setInputFiles('#import-heights', join(work, 'source/heights.png'));
  qz('import', 'source/heights.png', 'hg', '-r', String(SIZE), '-l', '128', '--lowest', '-32768', '--highest', '32767');
  await expectMap('a 16-bit height picture imports losslessly, as qzmap import does', 'hg');
  check('the imported heights are the picture\'s', sameSamples('got/heights.png', 'source/heights.png'));

  // Refused pictures leave the map as it was.
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  const header = (w, h) => { const b = Buffer.alloc(33); signature.copy(b); b.writeUInt32BE(13, 8); b.write('IHDR', 12); b.writeUInt32BE(w, 16); b.writeUInt32BE(h, 20); b[24] = 8; return b; };
  const corrupt = Buffer.concat([header(64, 64), Buffer.from('IDAT this is not a picture')]);
  const refusals = [['corrupt.png', corrupt, /import: corrupt.png: is not a picture that can be decoded .*the map is as it was/], ['huge.png', header(5000, 5000), /5000 x 5000 pixels is not a map's picture/],
                    ['garbage.png', Buffer.from('not a png at all, not even close'), /is not a PNG picture/]];
  for (const [name, bytes, message] of refusals) {
    writeFileSync(join(work, name), bytes);
    await page.setInputFiles('#import-levels', join(work, name));
    await page.waitForFunction((m) => new RegExp(m).test(document.getElementById('status').textContent), message.source, { timeout: 10000 }).catch(() => {});
    const status = await page.textContent('#status');
    check(`${name} is refused with a message`, message.test(status), status);
    await expectMap(`${name} leaves the map as it was`, 'hg');
  }

  // A map the generator refuses: its reason, and the map as it was.
  await page.fill('#height-range', '4096');
  await page.click('#generate');
  await page.evaluate(() => window.qzStudio.idle());
  const refused = await page.textContent('#status');
  check('a map the generator refuses gives its reason', /^new: .*refused/i.test(refused), refused);
  await expectMap('a refused map leaves the map as it was', 'hg');
  await page.fill('#height-range', String(SIZE));

  // The keyboard reaches every control, and each has a label.
  const controls = await page.evaluate(() => [...document.querySelectorAll('button, input, select, canvas')].map((e) => e.id));
  const reached = new Set();
  await page.focus('body');
  for (let i = 0; i < controls.length + 5; ++i) {
    await page.keyboard.press('Tab');
    reached.add(await page.evaluate(() => document.activeElement.id));
  }
  const missed = controls.filter((id) => !reached.has(id));
  check(`Tab reaches all ${controls.length} controls`, missed.length === 0, missed.join(' '));
  const unlabelled = await page.evaluate(() => [...document.querySelectorAll('button, input, select, canvas')]
    .filter((e) => !(e.labels?.length || e.getAttribute('aria-label') || (e.tagName === 'BUTTON' && e.textContent.trim()))).map((e) => e.id));
  check('every control has a label', unlabelled.length === 0, unlabelled.join(' '));
  console.log(`downloads clicked twice: ${retriedDownloads.length} (${retriedDownloads.join(' ')})`);
  check('no error on the page', errors.length === 0, errors.join(' | '));
  await page.close();

  // 20 new 1024 maps in a row: past what the undo history keeps by design,
  // the page's heap and the processes' memory stay within two maps' relief
  // arrays (31 MiB each) of their lowest; a map kept per step would add
  // some 500 MiB.
  page = await openStudio(browser, url, 'size=1024&seed=1', errors);
  const MiB = 1024 * 1024;
  const measure = async () => {
    await page.evaluate(() => window.qzStudio.idle());
    const heap = await page.evaluate(async () => {
      for (let i = 0; i < 2; ++i) { window.gc(); await new Promise((r) => setTimeout(r, 50)); }
      return performance.memory.usedJSHeapSize;
    });
    const history = await page.evaluate(() => window.qzStudio.state.historyBytes);
    return { heap, history, renderer: residentBytes('renderer') - history, gpu: residentBytes('gpu-process') };
  };
  const figures = [];
  for (let i = 1; i <= 20; ++i) {
    await key('n');
    if (i % 5 === 0) figures.push(await measure());
  }
  const lowest = (what) => Math.min(...figures.map((f) => f[what]));
  const growth = (what) => (figures.at(-1)[what] - lowest(what)) / MiB;
  const shown = ['heap', 'renderer', 'gpu'].map((w) => `${w} ${figures.map((f) => (f[w] / MiB).toFixed(0)).join(' ')} MiB`).join('; ');
  check('20 new 1024 maps keep memory bounded', ['heap', 'renderer', 'gpu'].every((w) => growth(w) < 64),
        `after maps 5 10 15 20: ${shown} (renderer less the undo history, ${(figures.at(-1).history / MiB).toFixed(0)} MiB at the end)`);
} finally {
  if (errors.length) console.log(`page errors: ${errors.join(' | ')}`);
  await browser.close();
  server.close();
}
if (failures.length) {
  console.log(`studio: ${failures.length} failed: ${failures.join('; ')}`);
  process.exit(1);
}
console.log('studio: all passed');
