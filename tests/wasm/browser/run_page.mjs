// Serves a folder on localhost and loads its index.html in headless
// chromium (Debian's), printing the JSON the page leaves in
// window.qzResult.
//   node run_page.mjs FOLDER
import { chromium } from 'playwright-core';
import { serve, onPath } from './local_browser.mjs';

const { server, url } = await serve(process.argv[2]);

const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync'];
// Chromium's sandbox refuses to run as root.
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: onPath('chromium'), headless: true, args });
let status = 0;
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url);
  await page.waitForFunction(() => window.qzResult !== undefined, null, { timeout: 60000 });
  const result = await page.evaluate(() => window.qzResult);
  if (errors.length) console.error(errors.join('\n'));
  console.log(JSON.stringify(result));
  if (result.error) status = 1;
} finally {
  await browser.close();
  server.close();
}
process.exit(status);
