// The page's figures in headless Chromium as a phone, over a bot match: time from navigation to
// the first frame, the cost of each frame of the game (median and p99), and the bytes the page
// downloads. Budgets: first frame 1.5 s, median frame 4 ms, download 6 MB before compression.
// node bench/web_page.js [SITE]   (SITE: build/web by default; needs tests/web's packages)
'use strict';
const path = require('node:path');
const root = path.resolve(__dirname, '..');
const { serve } = require(path.join(root, 'tests/web/lib/site'));
const { openPhone } = require(path.join(root, 'tests/web/lib/phone'));
const { firstFrame } = require(path.join(root, 'tests/web/lib/game'));

(async () => {
  const site = await serve(process.argv[2] || path.join(root, 'build/web'));
  const phone = await openPhone();
  const page = phone.page;
  await page.goto(site.url + '?seed=3&bot=1');
  const first = await firstFrame(page);
  const loaded = site.bytesServed();
  await page.waitForFunction(() => window.pegdrop.ended !== undefined, null, { timeout: 400000, polling: 1000 });
  const costs = await page.evaluate(() => window.pegdrop.frameCosts);
  await phone.close();
  await site.close();
  const sorted = [...costs].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))];
  const rows = [
    ['first frame after navigation', `${first.toFixed(0)} ms`, 'budget 1500 ms', first <= 1500],
    ['frame cost, median', `${at(0.5).toFixed(2)} ms`, 'budget 4 ms', at(0.5) <= 4],
    ['frame cost, p99', `${at(0.99).toFixed(2)} ms`, `over ${costs.length} frames`, true],
    ['download before compression', `${(loaded / 1e6).toFixed(2)} MB`, 'budget 6 MB', loaded <= 6e6],
  ];
  for (const [what, value, note, ok] of rows) console.log(`${what.padEnd(30)} ${value.padStart(12)}  ${note}${ok ? '' : '  OVER'}`);
})();
