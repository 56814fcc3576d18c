// Nothing ticks while the page cannot be seen, and when it shows again it first catches up with
// the ticks that fell due meanwhile, so that it shows what continuous ticking would show. Guards
// against a timer that runs on in a hidden tab (the CPU a user pays for nothing), a page that
// resumes where it stopped instead of on time, and a catch-up that is not the real frame.

import assert from 'node:assert/strict';
import { describe, it, before, after } from 'node:test';

import { canvasDigest, check, openBrowser, openPage, runTo, screenshot, settle, sleep } from './page-session.mjs';

// The ways a user hides a page: another tab in front, or the window minimised.
const ways = [
  {
    name: 'another tab in front',
    async hide(session, page) {
      const other = await session.browser.newPage();
      await other.bringToFront();
      return async () => { await page.bringToFront(); await other.close(); };
    },
  },
  {
    name: 'the window minimised',
    async hide(session, page) {
      const cdp = await page.createCDPSession();
      const { windowId } = await cdp.send('Browser.getWindowForTarget');
      await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } });
      return async () => {
        await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });
        await cdp.detach();
      };
    },
  },
];

describe('a hidden page', () => {
  let session;
  before(async () => { session = await openBrowser({ ratio: 1.5 }); });
  after(async () => { await session?.close(); });

  for (const way of ways) {
    it(`does not tick behind ${way.name}, and shows the right tick when shown`, async () => {
      const { page, errors } = await openPage(session);
      await runTo(page, 100);
      const before = await canvasDigest(page);
      const show = await way.hide(session, page);
      assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
      // Ten seconds fall due while it is hidden; a timer that ran on in a hidden tab, which the
      // browser slows to once a second, would have fired in the time waited.
      await runTo(page, 433);
      await sleep(1200);
      assert.equal(await canvasDigest(page), before, 'the canvas changed while the page was hidden');
      await show();
      assert.equal(await page.evaluate(() => document.visibilityState), 'visible');
      await settle(page);
      const result = await check(session, await screenshot(session, page, 'shown'), 433);
      assert.ok(result.ok, `after showing: ${result.line}`);
      assert.deepEqual(errors, []);
    });
  }

  it('opened behind another tab does not tick until it is shown, then shows the right tick', async () => {
    const { page, errors } = await openPage(session, { behind: true });
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
    const before = await canvasDigest(page);
    await runTo(page, 300);
    await sleep(1200);
    assert.equal(await canvasDigest(page), before, 'the canvas changed before the page was ever seen');
    await page.bringToFront();
    await settle(page);
    const result = await check(session, await screenshot(session, page, 'first-shown'), 300);
    assert.ok(result.ok, `when first shown: ${result.line}`);
    assert.deepEqual(errors, []);
  });
});
