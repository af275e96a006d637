// Driving the game's page as a player's finger does: buttons are found through the page's
// test hook (window.pegdrop.locate), then touched where they are drawn.
'use strict';

/** Waits for the game's first frame; resolves to its time after navigation in ms. */
async function firstFrame(page, timeout = 30000) {
  await page.waitForFunction(() => window.pegdrop && window.pegdrop.firstFrameMs, null, { timeout });
  return page.evaluate(() => window.pegdrop.firstFrameMs);
}

async function waitForScene(page, scene, timeout = 30000) {
  await page.waitForFunction((s) => window.pegdrop && window.pegdrop.scene === s, scene, { timeout });
}

/** The page position of the button that calls handler, or null when none is on screen. */
async function locate(page, handler, timeout = 10000) {
  await page.evaluate((h) => {
    window.pegdrop.located = undefined;
    window.pegdrop.locate = h;
  }, handler);
  await page.waitForFunction((h) => window.pegdrop.located && window.pegdrop.located.handler === h, handler, {
    timeout,
  });
  const at = await page.evaluate(() => window.pegdrop.located);
  return at.found ? { x: at.x, y: at.y } : null;
}

/** Touches the button that calls handler once it is on screen. */
async function tapButton(page, handler, timeout = 15000) {
  const until = Date.now() + timeout;
  for (;;) {
    const at = await locate(page, handler);
    if (at) {
      await press(page, at);
      return at;
    }
    if (Date.now() > until) throw new Error(`no button ${handler} on screen`);
    await page.waitForTimeout(200);
  }
}

/** A finger down and up again on one point, held across a few frames as a person's tap is
 * (a slow headless page draws few frames a second). */
async function press(page, at, holdMs = 400) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
  await new Promise((r) => setTimeout(r, holdMs));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

/** A finger from one point to another in steps, as a swipe. */
async function swipe(page, from, to, { steps = 8, stepMs = 16 } = {}) {
  const cdp = await page.context().newCDPSession(page);
  const point = (t) => [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(0) });
  for (let i = 1; i <= steps; i++) {
    await new Promise((r) => setTimeout(r, stepMs));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(i / steps) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

/** Collects the page's log lines (the game's log reaches the console) and its errors. */
function watch(page) {
  const lines = [];
  const errors = [];
  page.on('console', (m) => {
    lines.push(m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  const waitForLine = async (pattern, timeout = 30000) => {
    const until = Date.now() + timeout;
    for (;;) {
      const found = lines.find((l) => pattern.test(l));
      if (found) return found;
      if (Date.now() > until) throw new Error(`no log line ${pattern}`);
      await page.waitForTimeout(100);
    }
  };
  return { lines, errors, waitForLine };
}

module.exports = { firstFrame, waitForScene, locate, tapButton, press, swipe, watch };
