// The game in a phone-sized headless Chromium, played by touch: the page loads cleanly, help
// pages by a swipe, a setting survives a reload, a match is played by swipes and taps, and a
// bot's match ends at the results, whose recording verifies on the desktop.
// PEGDROP_SITE: the built site (build/web); PEGDROP_NATIVE: the desktop game that verifies;
// PEGDROP_SHOTS: where the screenshots go, to be looked at.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { serve } = require('./lib/site');
const { openPhone } = require('./lib/phone');
const { firstFrame, waitForScene, locate, tapButton, press, swipe, watch } = require('./lib/game');

const root = path.resolve(__dirname, '../..');
const site = process.env.PEGDROP_SITE || path.join(root, 'build/web');
const native = process.env.PEGDROP_NATIVE || path.join(root, 'build/release/pegdrop');
const shots = process.env.PEGDROP_SHOTS || path.join(root, 'build/web-shots');
fs.mkdirSync(shots, { recursive: true });

let server;
test.before(async () => {
  server = await serve(site);
});
test.after(async () => {
  await server.close();
});

async function phoneAt(query = '') {
  const phone = await openPhone();
  const log = watch(phone.page);
  await phone.page.goto(server.url + query);
  await firstFrame(phone.page);
  return { ...phone, log };
}

test('the menu loads with no console error and the help pages by a swipe', async () => {
  const { page, log, close } = await phoneAt();
  try {
    await waitForScene(page, 'Menu');
    await page.waitForTimeout(1500);
    await page.screenshot({ path: path.join(shots, 'menu.png') });
    await tapButton(page, 'DisplayHelpPanel');
    const next = await tapButton(page, 'ClickOnNextButton');
    // Back to the first slide by a swipe to the right across the slide.
    await page.waitForTimeout(800);
    await swipe(page, { x: 90, y: next.y - 250 }, { x: 320, y: next.y - 250 });
    await page.waitForTimeout(800);
    await tapButton(page, 'CloseHelpPanel');
    assert.deepStrictEqual(log.errors, []);
  } finally {
    await close();
  }
});

test('the canvas fills the viewport and letterboxes the screen centred, through rotations and resizes', async () => {
  const { page, log, close } = await phoneAt();
  try {
    await waitForScene(page, 'Menu');
    // A phone upright, turned on its side, and a smaller one (CSS pixels; 3 device pixels each).
    for (const [width, height] of [[390, 844], [844, 390], [360, 800]]) {
      await page.setViewportSize({ width, height });
      // Until the game has drawn a frame at the new size.
      const fitted = ({ w, h }) => {
        const c = document.getElementById('canvas');
        const s = window.pegdrop.screen;
        return c.width === w && c.height === h && s && Math.abs(s.scale - Math.min(w / 540, h / 960)) < 1e-3;
      };
      await page.waitForFunction(fitted, { w: width * 3, h: height * 3 }, { timeout: 10000 }).catch(() => {});
      const got = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        const box = c.getBoundingClientRect();
        return { w: c.width, h: c.height, box: [box.left, box.top, box.width, box.height], screen: window.pegdrop.screen };
      });
      const what = `${width}x${height}`;
      assert.deepStrictEqual(got.box, [0, 0, width, height], `${what}: the canvas covers the viewport`);
      assert.deepStrictEqual([got.w, got.h], [width * 3, height * 3], `${what}: at the device pixel ratio`);
      const scale = Math.min(got.w / 540, got.h / 960);
      assert.ok(Math.abs(got.screen.scale - scale) < 1e-3, `${what}: the screen as large as fits (${got.screen.scale})`);
      assert.ok(Math.abs(got.screen.left - (got.w - 540 * scale) / 2) <= 1, `${what}: centred across`);
      assert.ok(Math.abs(got.screen.top - (got.h - 960 * scale) / 2) <= 1, `${what}: centred down`);
      await page.waitForTimeout(300);
      await page.screenshot({ path: path.join(shots, `menu-${what}.png`) });
      // A tap still lands on what it touches.
      await tapButton(page, 'DisplayHelpPanel');
      await page.waitForTimeout(800);  // the panel pops in before its buttons take a press
      await tapButton(page, 'CloseHelpPanel');
      await page.waitForTimeout(800);
    }
    assert.deepStrictEqual(log.errors, []);
  } finally {
    await close();
  }
});

test('a setting changed by touch is kept across a reload', async () => {
  const { page, log, close } = await phoneAt();
  try {
    await waitForScene(page, 'Menu');
    await tapButton(page, 'DisplaySettingsPanel');
    await log.waitForLine(/^Haptic status: 1$/);
    await tapButton(page, 'ClickOnHapticButton');
    await log.waitForLine(/^Haptic Button Clicked - Current State: 1$/);
    await tapButton(page, 'CloseSettingsPanel');
    await page.waitForTimeout(500);  // past the frame that stores it
    log.lines.length = 0;
    await page.reload();
    await firstFrame(page);
    await waitForScene(page, 'Menu');
    await tapButton(page, 'DisplaySettingsPanel');
    await log.waitForLine(/^Haptic status: 0$/);
    assert.deepStrictEqual(log.errors, []);
  } finally {
    await close();
  }
});

test('a setting stored broken is named on the console and the game starts with the defaults', async () => {
  const { page, log, close } = await phoneAt();
  const prefs = 'pegdrop:/home/web_user/.config/pegdrop/prefs.json';
  try {
    await waitForScene(page, 'Menu');
    const table = [
      // Vibration off in a file cut short: not read, set aside; vibration is on again.
      [Buffer.from('{"Inited": 1, "IsHapticEnabled": 0, "MusicVolume": 0.').toString('base64'), /prefs\.json is unusable/],
      ['%%% not base64', /prefs\.json: not base64/],
    ];
    for (const [stored, named] of table) {
      await page.evaluate(([k, v]) => localStorage.setItem(k, v), [prefs, stored]);
      log.lines.length = 0;
      await page.reload();
      await firstFrame(page);
      await waitForScene(page, 'Menu');
      await log.waitForLine(named);
      await tapButton(page, 'DisplaySettingsPanel');
      await log.waitForLine(/^Haptic status: 1$/);
      await tapButton(page, 'CloseSettingsPanel');
      await page.waitForTimeout(500);
    }
    assert.deepStrictEqual(log.errors, []);
  } finally {
    await close();
  }
});

test('a match is played by swipes and taps to its results', { timeout: 300000 }, async () => {
  const { page, log, close } = await phoneAt('?seed=5');
  try {
    await waitForScene(page, 'Menu');
    await tapButton(page, 'ClickOnPlayButton');
    await tapButton(page, 'ClickOnPlayMatch', 20000);
    await waitForScene(page, 'Game');
    await log.waitForLine(/^totalPegsInLevel/);
    await page.waitForTimeout(3500);  // the countdown
    // The match's own buttons take their touches, and fire no ball: the settings gear and its
    // panel's close, the quit button and the dialog's stay.
    const ballsFired = () => log.lines.filter((l) => l === 'ballsInScene: 1').length;
    await tapButton(page, 'ClickOnSettingsButton');
    await tapButton(page, 'ClickOnCloseSettingsPanel');
    await page.waitForTimeout(800);  // the panel pops out
    await tapButton(page, 'ClickOnQuitButton');
    await tapButton(page, 'ClickOnCancelQuitButton');
    await page.waitForTimeout(800);
    assert.strictEqual(ballsFired(), 0, 'no ball fired by the taps on buttons');
    const middle = { x: 195, y: 500 };
    // Shot after shot until the match ends (balls or clock): turn the cannon with a sideways
    // swipe, then fire with a press that does not swipe.
    for (let shot = 0; !(await locate(page, 'ClickOnSubmitButton')); shot++) {
      assert.ok(shot < 40, 'the match ends');
      await swipe(page, middle, { x: middle.x + (shot % 2 ? -60 : 60), y: middle.y });
      await page.waitForTimeout(300);
      const fired = log.lines.filter((l) => l === 'ballsInScene: 0').length;
      await press(page, middle);
      if (shot === 0) {
        await page.waitForTimeout(700);
        await page.screenshot({ path: path.join(shots, 'shot.png') });
      }
      const until = Date.now() + 40000;
      while (log.lines.filter((l) => l === 'ballsInScene: 0').length <= fired && Date.now() < until) {
        if (await locate(page, 'ClickOnSubmitButton')) break;
        await page.waitForTimeout(300);
      }
    }
    await page.screenshot({ path: path.join(shots, 'tally.png') });
    // The tally counts up before its button takes a press: press until the results show.
    for (const until = Date.now() + 90000; (await page.evaluate(() => window.pegdrop.scene)) !== 'Platform'; ) {
      assert.ok(Date.now() < until, 'the tally hands over to the results');
      const at = await locate(page, 'ClickOnSubmitButton');
      if (at) await press(page, at);
      await page.waitForTimeout(1000);
    }
    assert.deepStrictEqual(log.errors, []);
  } finally {
    await close();
  }
});

test('a bot match reaches the results, and its recording verifies on the desktop', { timeout: 400000 }, async () => {
  const { page, log, context, close } = await phoneAt('?seed=3&bot=1');
  try {
    const results = await tapButton(page, 'ClickOnDownloadRecording', 300000).catch(() => null);
    assert.ok(results, 'the results offer the recording');
    const download = await page.waitForEvent('download', { timeout: 30000 });
    const file = path.join(shots, 'bot-match.txt');
    await download.saveAs(file);
    await page.screenshot({ path: path.join(shots, 'results.png') });
    const verdict = execFileSync(native, ['verify', file], { encoding: 'utf8' });
    assert.match(verdict, /verified/);
    assert.deepStrictEqual(log.errors, []);
    void context;
  } finally {
    await close();
  }
});
