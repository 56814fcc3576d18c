// The page shows the real cartoon, pixel for pixel, at the screen's own resolution: every device
// pixel of the canvas outside Label1 equals the real scene's frame after some tick, at each
// device pixel ratio, opened from file://. Guards against smoothing or scaling of the canvas, a
// client area that starts inside a device pixel, a dropped or half-written changed rectangle,
// colour bytes in the wrong order, a catch-up that differs from ticking one tick at a time, and
// a page zoomed or moved to another screen that goes on at its old resolution.

import assert from 'node:assert/strict';
import { describe, it, before, after } from 'node:test';

import { check, openBrowser, openPage, runTo, screenshot, sleep } from './page-session.mjs';

// Ticks that show something of their own: nothing yet, walking, the standing pose still at the
// ladder, the coffin where the man fell, the next walker after the first cycle's end.
const ticks = [0, 11, 94, 161, 212];

for (const ratio of [1, 1.25, 1.5, 2, 3]) {
  describe(`at device pixel ratio ${ratio}`, () => {
    let session;
    before(async () => { session = await openBrowser({ ratio }); });
    after(async () => { await session?.close(); });

    it('shows exactly the frame of each tick the clock makes due, caught up or one by one', async () => {
      const { page, errors } = await openPage(session);
      assert.deepEqual(await page.evaluate(() => [document.getElementById('form1').width, document.getElementById('form1').height]),
        [Math.round(747 * ratio), Math.round(527 * ratio)], 'the backing store is not in device pixels');
      for (const tick of ticks) {
        await runTo(page, tick);
        const shot = await screenshot(session, page, `tick-${tick}`);
        const result = await check(session, shot, tick);
        assert.ok(result.ok, `tick ${tick}: ${result.line}`);
      }
      // One tick at a time too, through the walker's first steps.
      for (let tick = 213; tick <= 216; ++tick) {
        await runTo(page, tick);
        const result = await check(session, await screenshot(session, page, `tick-${tick}`), tick);
        assert.ok(result.ok, `tick ${tick}: ${result.line}`);
      }
      assert.deepEqual(errors, []);
    });

    it('tells one frame from the next: a shot of one tick is no other tick', async () => {
      const { page } = await openPage(session);
      await runTo(page, 40);
      const shot = await screenshot(session, page, 'tick-40');
      assert.ok((await check(session, shot, 40)).ok);
      const next = await check(session, shot, 41);
      assert.ok(!next.ok, 'the check took the frame of tick 40 for that of tick 41');
    });

    it('on the real clock, every screenshot is one whole tick, in order', async () => {
      const { page, errors } = await openPage(session, { testClock: false });
      let last = 0;
      for (let i = 0; i < 4; ++i) {
        await sleep(250);
        const result = await check(session, await screenshot(session, page, `live-${i}`), [last, last + 400]);
        assert.ok(result.ok, `screenshot ${i}: ${result.line}`);
        assert.ok(result.tick >= last, `went back from tick ${last} to ${result.tick}`);
        last = result.tick;
      }
      assert.ok(last > 0, 'the real clock never ticked');
      assert.deepEqual(errors, []);
    });
  });
}

describe('a new device pixel ratio while the page runs', () => {
  let session;
  before(async () => { session = await openBrowser({ ratio: 1 }); });
  after(async () => { await session?.close(); });

  it('draws the whole frame again at the new ratio, exactly', async () => {
    const { page, errors } = await openPage(session);
    await runTo(page, 50);
    assert.ok((await check(session, await screenshot(session, page, 'before'), 50)).ok);
    // What zooming the page or moving its window to a denser screen tells the page.
    let tick = 50;
    for (const ratio of [2, 1.5]) {
      await page.setViewport({ width: 800, height: 700, deviceScaleFactor: ratio });
      await page.waitForFunction((r) => devicePixelRatio === r, {}, ratio);
      await runTo(page, ++tick);
      assert.equal(await page.evaluate(() => document.getElementById('form1').width), Math.round(747 * ratio),
        `at ${ratio}: the canvas's backing store is not in device pixels`);
      const result = await check(session, await screenshot(session, page, `ratio-${ratio}`), tick, ratio);
      assert.ok(result.ok, `at ${ratio}: ${result.line}`);
    }
    assert.deepEqual(errors, []);
  });
});
