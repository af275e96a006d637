// The page against a tournament: served at /play/ by pegdrop-server, a bot's match takes a
// ticket, its entry is verified by the server and ranked on the leaderboard; an entry kept in the
// page's storage is sent at the next load; against servers
// that answer badly (or not at all) the lobby's ticket request fails, saying why.
// PEGDROP_SITE: the built site (build/web); PEGDROP_BUILD: the desktop build with pegdrop-server
// (build/release); PEGDROP_SHOTS: where the screenshots go.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');
const { serve } = require('./lib/site');
const { openPhone } = require('./lib/phone');
const { firstFrame, watch } = require('./lib/game');

const root = path.resolve(__dirname, '../..');
const site = path.resolve(process.env.PEGDROP_SITE || path.join(root, 'build/web'));
const build = path.resolve(process.env.PEGDROP_BUILD || path.join(root, 'build/release'));
const shots = process.env.PEGDROP_SHOTS || path.join(root, 'build/web-shots');
fs.mkdirSync(shots, { recursive: true });

async function startTournament(dir) {
  const server = spawn(path.join(build, 'pegdrop-server'),
    ['--data-dir', dir, '--listen', '127.0.0.1:0', '--workers', '1', '--web-dir', site]);
  let out = '';
  const port = await new Promise((resolve, reject) => {
    const seen = (d) => {
      out += d;
      const m = out.match(/listening on http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve(Number(m[1]));
    };
    server.stdout.on('data', seen);
    server.stderr.on('data', seen);
    server.on('exit', (code) => reject(new Error(`pegdrop-server ended (${code}): ${out}`)));
  });
  return { server, base: `http://127.0.0.1:${port}`, log: () => out };
}

async function json(url) {
  const r = await fetch(url);
  return r.json();
}

test('a bot match on the tournament\'s page is verified and ranked on the leaderboard', { timeout: 480000 }, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pegdrop-tournament-'));
  const { server, base, log: serverLog } = await startTournament(dir);
  const { page, close } = await openPhone();
  const log = watch(page);
  try {
    await page.goto(`${base}/play/?bot=1&player=Page+Bot`);
    await firstFrame(page);
    const success = await log.waitForLine(/^(Success|Fail: .*)$/, 400000);
    assert.strictEqual(success, 'Success', `the entry is confirmed (${success}); server: ${serverLog()}`);
    const entry = await json(`${base}/api/entries/1`);
    assert.strictEqual(entry.status, 'verified', JSON.stringify(entry));
    assert.strictEqual(entry.player, 'Page Bot');
    const board = (await json(`${base}/api/leaderboard`)).entries;
    assert.deepStrictEqual(board.map((r) => [r.rank, r.player, r.score]), [[1, 'Page Bot', entry.score]]);
    // The results show the server's verdict.
    await page.waitForFunction(() => window.pegdrop.scene === 'Platform', null, { timeout: 120000 });
    await page.waitForTimeout(1500);
    await page.screenshot({ path: path.join(shots, 'tournament-results.png') });
    assert.deepStrictEqual(log.errors, []);
  } finally {
    await close();
    server.kill('SIGTERM');
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

async function decided(base, id) {
  for (let i = 0; i < 600; ++i) {
    const e = await json(`${base}/api/entries/${id}`);
    if (e.status && e.status !== 'pending') return e;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`entry ${id} was never decided`);
}

test('an entry the server never acknowledged is sent again at the next load', { timeout: 300000 }, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pegdrop-tournament-'));
  const { server, base } = await startTournament(dir);
  const { page, close } = await openPhone();
  const log = watch(page);
  try {
    // A match on the server's ticket (the desktop's bot plays it), left in the page's storage
    // as a page whose server went away leaves its entry.
    const t = await (await fetch(`${base}/api/tickets`, { method: 'POST', body: JSON.stringify({ player: 'Kept' }) })).json();
    const ticketFile = path.join(dir, 'kept.ticket'), rec = path.join(dir, 'kept.rec');
    fs.writeFileSync(ticketFile, t.ticket + '\n');
    execFileSync(path.join(build, 'pegdrop'), ['--headless', '--bot', '--ticket', ticketFile, '--record', rec], { stdio: 'ignore' });
    await page.goto(`${base}/play/`);
    await firstFrame(page);
    const journal = await (await page.waitForFunction(
      () => Object.keys(localStorage).find((k) => k.endsWith('/journal.sqlite')), null, { timeout: 30000 })).jsonValue();
    const key = journal.replace(/journal\.sqlite$/, 'entries/entry-1.rec');
    await page.evaluate(([k, v]) => localStorage.setItem(k, v), [key, fs.readFileSync(rec).toString('base64')]);

    await page.reload();
    await firstFrame(page);
    await log.waitForLine(/an entry kept from an earlier run was sent \(entry 1\)/, 60000);
    const entry = await decided(base, 1);
    assert.strictEqual(entry.status, 'verified', JSON.stringify(entry));
    assert.strictEqual(entry.player, 'Kept');
    await page.waitForFunction((k) => localStorage.getItem(k) === null, key, { timeout: 15000 });
  } finally {
    await close();
    server.kill('SIGTERM');
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// Servers that are not what they claim: each answer of theirs takes the ticket's failure path
// with a reason, and the page goes on.
test('a ticket request to a bad server fails saying why', { timeout: 240000 }, async () => {
  const siteServer = await serve(site);
  const huge = 'x'.repeat(4 << 20);
  const cases = [
    { name: 'unreachable', says: /cannot be reached \(no connection\)/ },
    { name: 'garbage', answer: (res) => res.writeHead(201).end('<html>not json'), says: /unreadable \(no ticket in it\)/ },
    { name: 'wrong type', answer: (res) => res.writeHead(201).end('{"ticket": 5}'), says: /unreadable/ },
    { name: 'forged ticket', answer: (res) => res.writeHead(201).end('{"ticket": "pegdrop-ticket 1 seed=x"}'),
      says: /ticket is unreadable: seed=/ },
    { name: 'huge', answer: (res) => res.writeHead(201).end(`{"ticket": "${huge}"}`), says: /longer than 64 KiB/ },
    { name: 'silent', answer: () => {}, says: /no whole answer within 10 s/ },
  ];
  try {
    for (const c of cases) {
      const fake = http.createServer((req, res) => {
        res.setHeader('Access-Control-Allow-Origin', '*');
        res.setHeader('Access-Control-Allow-Headers', 'Content-Type');
        if (req.method === 'OPTIONS') return res.writeHead(204).end();
        c.answer(res);
      });
      await new Promise((r) => fake.listen(0, '127.0.0.1', r));
      const port = fake.address().port;
      if (!c.answer) await new Promise((r) => fake.close(r));
      const { page, close } = await openPhone();
      const log = watch(page);
      try {
        await page.goto(`${siteServer.url}?bot=1&tournament=http://127.0.0.1:${port}`);
        await firstFrame(page);
        const line = await log.waitForLine(/^warning: (No ticket from the tournament|The tournament's ticket is unreadable)/, 60000);
        assert.match(line, c.says, c.name);
        await page.screenshot({ path: path.join(shots, `tournament-${c.name.replace(' ', '-')}.png`) });
        assert.strictEqual(await page.evaluate(() => window.pegdrop.scene), 'Platform', `${c.name}: the lobby stays`);
      } finally {
        await close();
        fake.closeAllConnections && fake.closeAllConnections();
        fake.close();
      }
    }
  } finally {
    await siteServer.close();
  }
});
