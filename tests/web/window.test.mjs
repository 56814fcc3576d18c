// The page is the cartoon's window: its title, a menu bar with the one item "Зарбик" that does
// nothing when chosen, and below it the client area of 747 x 527 CSS pixels (to within a device
// pixel at fractional ratios, where the frame has whole device pixels). Guards against a menu
// item that acts, a client area of the wrong size, and a page that needs a server.

import assert from 'node:assert/strict';
import { describe, it, before, after } from 'node:test';

import { canvasDigest, openBrowser, openPage, runTo, settle } from './page-session.mjs';

describe('the page as a window', () => {
  let session;
  before(async () => { session = await openBrowser({ ratio: 1.5 }); });
  after(async () => { await session?.close(); });

  it('has the title, one menu item and the client area below it, opened from disk', async () => {
    const { page, errors } = await openPage(session);
    assert.ok(page.url().startsWith('file:///'), page.url());
    assert.equal(await page.title(), 'Тувралин');
    const items = await page.$$eval('[role="menubar"] [role="menuitem"]', (found) => found.map((item) => item.textContent));
    assert.deepEqual(items, ['Зарбик']);
    const [menu, client] = await page.evaluate(() => [
      document.querySelector('[role="menubar"]').getBoundingClientRect().toJSON(),
      document.getElementById('form1').getBoundingClientRect().toJSON(),
    ]);
    assert.equal(client.top, menu.bottom, 'the client area does not start right below the menu bar');
    assert.ok(Math.abs(client.width - 747) < 1 && Math.abs(client.height - 527) < 1,
      `the client area is ${client.width} x ${client.height} CSS pixels`);
    assert.deepEqual(errors, []);
  });

  it('does nothing when its menu item is chosen, by mouse or keyboard', async () => {
    const { page, errors } = await openPage(session);
    await runTo(page, 120);
    const before = await canvasDigest(page);
    const url = page.url();
    await page.click('[role="menuitem"]');
    await page.focus('[role="menuitem"]');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Space');
    await settle(page);
    assert.equal(await canvasDigest(page), before);
    assert.equal(page.url(), url);
    assert.equal(await page.evaluate(() => document.getElementById('error').hidden), true);
    assert.deepEqual(errors, []);
  });
});
