// Serves a folder on localhost and opens headless chromium (Debian's) with
// WebGL2 on Mesa's llvmpipe (--use-angle=gl-egl: SwiftShader, the default
// without a GPU, is far slower), through the playwright-core of the
// WebAssembly package's browser test (tests/wasm/browser's lock).
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { serve, onPath } from '../wasm/browser/local_browser.mjs';

export { serve };

const require = createRequire(new URL('../wasm/browser/package.json', import.meta.url));
const { chromium } = require('playwright-core');

export async function launch() {
  // llvmpipe is on the GPU blocklist: without --ignore-gpu-blocklist there is no WebGL2 at all.
  const args = ['--use-angle=gl-egl', '--ignore-gpu-blocklist', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--enable-precise-memory-info', '--js-flags=--expose-gc'];
  return chromium.launch({ executablePath: onPath('chromium'), headless: true, args });
}

// A page of the studio at `query`, once its first map is drawn.
export async function openStudio(browser, url, query, errors) {
  const page = await browser.newPage({ viewport: { width: 1200, height: 900 }, acceptDownloads: true });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  await page.goto(`${url}?${query}`);
  await page.waitForFunction(() => window.qzStudio && window.qzStudio.state.fullFrames > 0, null, { timeout: 60000 });
  await page.evaluate(() => window.qzStudio.idle());
  return page;
}

// The canvas as drawn now (the full map), as PNG bytes.
export async function canvasPng(page) {
  const dataUrl = await page.evaluate(() => {
    window.qzStudio.drawFull();
    return document.getElementById('view').toDataURL('image/png');
  });
  return Buffer.from(dataUrl.split(',')[1], 'base64');
}

// The resident bytes of this run's chromium processes of a type
// ('renderer', which runs the page and its worker, or 'gpu-process', which
// holds the WebGL buffers): those whose parents lead to this node process.
export function residentBytes(type) {
  const parentOf = (pid) => {
    try { return Number(readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1]); } catch { return 0; }
  };
  const ours = (pid) => { for (let p = pid; p > 1; p = parentOf(p)) if (p === process.pid) return true; return false; };
  let bytes = 0;
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let cmdline;
    try { cmdline = readFileSync(`/proc/${name}/cmdline`, 'utf8'); } catch { continue; }
    if (!cmdline.includes(`--type=${type}`) || !ours(Number(name))) continue;
    const rss = readFileSync(`/proc/${name}/status`, 'utf8').match(/VmRSS:\s+(\d+) kB/);
    if (rss) bytes += Number(rss[1]) * 1024;
  }
  return bytes;
}
