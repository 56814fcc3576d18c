// Every way the page cannot go on ends in one line in the page saying why, never a blank or a
// frozen picture that looks alive: a browser without WebAssembly, and the one error the
// animation can raise, its counter's overflow, after which nothing ticks any more.

import assert from 'node:assert/strict';
import { describe, it, after } from 'node:test';

import { canvasDigest, openBrowser, openPage, runTo } from './page-session.mjs';

const sessions = [];
after(async () => { await Promise.all(sessions.map((session) => session.close())); });

async function errorLine(page) {
  return page.evaluate(() => {
    const line = document.getElementById('error');
    return line.hidden ? null : line.textContent;
  });
}

describe('the page\'s one line', () => {
  it('says so in a browser without WebAssembly, and shows no canvas', async () => {
    // V8 without its compilers, as a policy that forbids JIT leaves it, has no WebAssembly.
    const session = await openBrowser({ args: ['--js-flags=--jitless'] });
    sessions.push(session);
    const { page } = await openPage(session);
    assert.equal(await page.evaluate(() => typeof WebAssembly), 'undefined');
    assert.equal(await errorLine(page), 'This browser cannot show the cartoon: it has no WebAssembly.');
    assert.equal(await page.evaluate(() => document.getElementById('form1').hidden), true);
  });

  it('says the counter overflowed, and ticking stops for good', async () => {
    const session = await openBrowser();
    sessions.push(session);
    const { page } = await openPage(session, { captureExports: true });
    await runTo(page, 100);
    assert.equal(await errorLine(page), null);
    await page.evaluate(() => globalThis.testExports.tuvralin_set_corpses(9223372036854775807n));
    await runTo(page, 211);
    assert.equal(await errorLine(page), 'The animation stopped because of an error: corpse counter overflow');
    // The last frame stays, and nothing changes it however much time falls due.
    const stopped = await canvasDigest(page);
    await runTo(page, 1000);
    assert.equal(await canvasDigest(page), stopped);
    assert.equal(await page.evaluate(() => document.getElementById('form1').hidden), false);
  });
});
