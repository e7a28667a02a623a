// The studio's figures on this machine's llvmpipe (not part of the tests):
// time from a new map asked to its first frame for 512, 1024 and 4096
// maps, frames per second still and moving at 1024, and a sea-level step's
// latency (slider to frame) at 1024.
//   node figures.mjs WEB_FOLDER [SCREENSHOT.png]
import { serve, launch, openStudio } from './browser.mjs';

const [webFolder, screenshot] = process.argv.slice(2);
const { server, url } = await serve(webFolder);
const browser = await launch();
const errors = [];
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
try {
  const page = await openStudio(browser, url, 'size=256&seed=1', errors);
  const firstFrame = async (size, times) => {
    await page.selectOption('#size', String(size));
    const all = [];
    for (let i = 0; i < times; ++i) {
      await page.click('#generate');
      await page.waitForFunction(() => window.qzStudio.state.changeStarted === 0 && window.qzStudio.state.pending === 0, null, { timeout: 120000 });
      await page.evaluate(() => window.qzStudio.idle());
      all.push(await page.evaluate(() => window.qzStudio.state.changeToFrameMs));
    }
    return median(all);
  };
  const result = {};
  for (const [size, times] of [[512, 5], [1024, 5], [4096, 3]]) result[`firstFrameMs${size}`] = await firstFrame(size, times);
  await firstFrame(1024, 1);
  const fps = (moving) => page.evaluate(async (m) => {
    const q = window.qzStudio, n = m ? 60 : 10;
    const started = performance.now();
    for (let i = 0; i < n; ++i) { if (m) q.drawMoving(); else q.drawFull(); }
    return n / ((performance.now() - started) / 1000);
  }, moving);
  result.fpsStill1024 = await fps(false);
  result.fpsMoving1024 = await fps(true);
  const steps = [];
  for (let level = 100; level < 110; ++level) {
    await page.fill('#sea-level', String(level));
    await page.waitForFunction(() => window.qzStudio.state.changeStarted === 0 && window.qzStudio.state.pending === 0);
    await page.evaluate(() => window.qzStudio.idle());
    steps.push(await page.evaluate(() => window.qzStudio.state.changeToFrameMs));
  }
  result.seaStepMs1024 = median(steps);
  if (screenshot) {
    await page.selectOption('#size', '512');
    await page.fill('#seed', '26');
    await page.click('#generate');
    await page.evaluate(() => window.qzStudio.idle());
    await page.screenshot({ path: screenshot, clip: { x: 0, y: 0, width: 1016, height: 720 } });
  }
  for (const [k, v] of Object.entries(result)) console.log(`${k} ${v.toFixed(1)}`);
  if (errors.length) console.log(`page errors: ${errors.join(' | ')}`);
} finally {
  await browser.close();
  server.close();
}
