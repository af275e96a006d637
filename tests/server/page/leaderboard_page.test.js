// The leaderboard page as a player's phone shows it: the ranked rows, a name that is markup shown
// as text, a page that fits the screen, and a new verified entry appearing without a reload.
// PEGDROP_BUILD names the build folder (default build/release).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '../../..');
const build = path.resolve(root, process.env.PEGDROP_BUILD || 'build/release');

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) {}
  }
  throw new Error('no chromium on PATH (apt-get install chromium)');
}

async function startServer(dir) {
  const server = spawn(path.join(build, 'pegdrop-server'), ['--data-dir', dir, '--listen', '127.0.0.1:0', '--workers', '2']);
  let out = '';
  const port = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/listening on http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve(Number(m[1]));
    });
    server.on('exit', (code) => reject(new Error(`pegdrop-server ended (${code}): ${out}`)));
  });
  return { server, base: `http://127.0.0.1:${port}` };
}

// A ticket for the player, the bot's match on it, the entry sent and followed to its verdict.
async function playEntry(base, dir, player) {
  const t = await (await fetch(`${base}/api/tickets`, { method: 'POST', body: JSON.stringify({ player }) })).json();
  const ticketFile = path.join(dir, `${t.seed}.ticket`), rec = path.join(dir, `${t.seed}.rec`);
  fs.writeFileSync(ticketFile, t.ticket + '\n');
  execFileSync(path.join(build, 'pegdrop'), ['--headless', '--bot', '--ticket', ticketFile, '--record', rec], { stdio: 'ignore' });
  const posted = await fetch(`${base}/api/entries`, { method: 'POST', body: fs.readFileSync(rec, 'utf8') });
  assert.strictEqual(posted.status, 202);
  const { id } = await posted.json();
  for (let i = 0; i < 300; ++i) {
    const e = await (await fetch(`${base}/api/entries/${id}`)).json();
    if (e.status !== 'pending') return e;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`entry ${id} was never decided`);
}

test('the leaderboard page on a phone', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pegdrop-page-'));
  const { server, base } = await startServer(dir);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pegdrop-browser-'));
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, args,
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  try {
    const first = await playEntry(base, dir, '<b>Ann</b>');
    assert.strictEqual(first.status, 'verified', JSON.stringify(first));
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(`${base}/`);
    const rows = page.locator('#rows tr');
    assert.strictEqual(await rows.count(), 1);
    const cells = await rows.first().locator('td').allTextContents();
    assert.deepStrictEqual(cells.slice(0, 3), ['1', '<b>Ann</b>', String(first.score)]);
    assert.ok(cells[3].length > 0, 'the level is shown');
    assert.strictEqual(await page.locator('#rows b').count(), 0, 'a name is text, never markup');
    const fits = await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth);
    assert.ok(fits, 'no sideways scrolling on a phone');

    // Another verified entry shows up by itself.
    const second = await playEntry(base, dir, 'Bob');
    assert.strictEqual(second.status, 'verified', JSON.stringify(second));
    await page.waitForFunction(() => document.querySelectorAll('#rows tr').length === 2, null, { timeout: 10000 });
    const names = await page.locator('#rows tr td:nth-child(2)').allTextContents();
    const best = first.score >= second.score ? ['<b>Ann</b>', 'Bob'] : ['Bob', '<b>Ann</b>'];
    assert.deepStrictEqual(names, best);
  } finally {
    await context.close();
    server.kill('SIGTERM');
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
