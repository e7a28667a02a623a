// Serves a folder on localhost and opens headless chromium (Debian's) with
// WebGL2 on Mesa's llvmpipe (--use-angle=gl-egl: SwiftShader, the default
// without a GPU, is far slower), through the playwright-core of the
// WebAssembly package's browser test (tests/wasm/browser's lock).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { extname, join, normalize } from 'node:path';

const require = createRequire(new URL('../wasm/browser/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const TYPES = { '.html': 'text/html', '.mjs': 'text/javascript', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.json': 'application/json' };

export async function serve(root) {
  const server = createServer(async (request, response) => {
    let path = normalize(decodeURIComponent(new URL(request.url, 'http://localhost').pathname));
    if (path === '/') path = '/index.html';
    try {
      const body = await readFile(join(root, path));
      response.writeHead(200, { 'Content-Type': TYPES[extname(path)] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

export async function launch() {
  // llvmpipe is on the GPU blocklist: without --ignore-gpu-blocklist there is no WebGL2 at all.
  const args = ['--use-angle=gl-egl', '--ignore-gpu-blocklist', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--enable-precise-memory-info'];
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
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
