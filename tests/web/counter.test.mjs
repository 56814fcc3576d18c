// Label1 counts the cycles: empty until the first cycle's end at tick 211, "Трупов: 1" after it,
// "Трупов: 2" after tick 412 (cycle n ends at tick 211 + 201 (n - 1)), and after an hour that a
// hidden page catches up at once, the count of an hour. The label is the browser's text: it must
// be exactly what this browser draws for that caption in Label1's font at its corner, and not
// what it draws for the count next to it. Guards against a caption that lags a cycle, a label
// drawn under the canvas's changes, and text at the wrong resolution.

import assert from 'node:assert/strict';
import { describe, it, before, after } from 'node:test';

import { check, labelShows, openBrowser, openPage, runTo, screenshot } from './page-session.mjs';

const prefix = 'Трупов: ';

function corpsesAfter(tick) {
  return tick < 211 ? 0 : 1 + Math.floor((tick - 211) / 201);
}

for (const ratio of [1, 2]) {
  describe(`at device pixel ratio ${ratio}`, () => {
    let session;
    before(async () => { session = await openBrowser({ ratio }); });
    after(async () => { await session?.close(); });

    it('counts each full cycle in Label1, in the browser\'s font', async () => {
      const { page, errors } = await openPage(session);
      // An hour of ticks: 120000.
      for (const tick of [210, 211, 412, 120000]) {
        await runTo(page, tick);
        const result = await check(session, await screenshot(session, page, `tick-${tick}`), tick);
        assert.ok(result.ok, `tick ${tick}: ${result.line}`);
        const count = corpsesAfter(tick);
        const caption = count === 0 ? '' : prefix + count;
        assert.equal(await labelShows(page, caption), 0, `tick ${tick}: Label1 is not "${caption}"`);
        assert.notEqual(await labelShows(page, prefix + (count + 1)), 0,
          `tick ${tick}: the next count looks the same`);
      }
      assert.deepEqual(errors, []);
    });
  });
}
