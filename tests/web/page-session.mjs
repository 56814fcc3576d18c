// What the page's browser tests share: Debian's Chromium at a chosen device pixel ratio, the page
// opened from disk as a user opens it, a clock the test sets instead of the real one, and
// screenshots that page-frame-check compares with the real scene's frames.

import { execFile } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';

let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch {
  throw new Error('puppeteer-core is not installed in tests/web: `make test` installs it (npm ci)');
}

export const interval = 30;  // ms between ticks
export const pageFile = process.env.TUVRALIN_PAGE;
const checker = process.env.PAGE_FRAME_CHECK;
if (!pageFile || !checker)
  throw new Error('TUVRALIN_PAGE and PAGE_FRAME_CHECK must name the page and page-frame-check (ctest sets them)');

const run = promisify(execFile);

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// A browser of its own, with a fresh profile, its screen at `ratio` device pixels per CSS pixel.
export async function openBrowser({ ratio = 1, args = [] } = {}) {
  const profile = await mkdtemp(path.join(os.tmpdir(), 'tuvralin-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    defaultViewport: null,
    // A page that hangs fails its test in seconds, not minutes.
    protocolTimeout: 20000,
    userDataDir: profile,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run', '--force-color-profile=srgb',
      `--force-device-scale-factor=${ratio}`,
      // In CSS pixels: room for the menu bar and the client area at any ratio.
      '--window-size=800,760',
      ...args,
    ],
  });
  const scratch = await mkdtemp(path.join(os.tmpdir(), 'tuvralin-shots-'));
  return {
    browser,
    ratio,
    scratch,
    async close() {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
      await rm(scratch, { recursive: true, force: true });
    },
  };
}

// The page from file://. With `testClock`, performance.now() reads a clock that stands still
// until the test sets it (testClock(ms) in the page), so the test decides which tick is due.
// With `captureExports`, the module's exports are kept as testExports in the page.
// With `behind`, the page opens in a tab behind another one, hidden from the start.
export async function openPage(session, { testClock = true, captureExports = false, behind = false } = {}) {
  // A new tab each time, the earlier ones closed: what a test adds to a page stays with it.
  const earlier = await session.browser.pages();
  const page = await session.browser.newPage();
  await Promise.all(earlier.map((tab) => tab.close()));
  if (behind)
    await (await session.browser.newPage()).bringToFront();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  if (testClock) {
    await page.evaluateOnNewDocument(() => {
      let now = 0;
      performance.now = () => now;
      globalThis.testClock = (ms) => { now = ms; };
    });
  }
  if (captureExports) {
    await page.evaluateOnNewDocument(() => {
      const instantiate = WebAssembly.instantiate;
      WebAssembly.instantiate = async (...args) => {
        const result = await instantiate.apply(WebAssembly, args);
        globalThis.testExports = result.instance.exports;
        return result;
      };
    });
  }
  await page.goto(pathToFileURL(pageFile).href);
  // Started: the canvas has its device size, or the page said why not.
  await page.waitForFunction(
    () => document.getElementById('form1').style.width !== '' || !document.getElementById('error').hidden,
    { timeout: 10000 });
  return { page, errors };
}

// Sets the test clock to just after tick `tick`'s time, then waits until the timer has run
// what fell due and the page has painted.
export async function runTo(page, tick) {
  await page.evaluate((ms) => globalThis.testClock(ms), tick * interval + 0.5);
  await settle(page);
}

// Time for the timer (every 30 ms at most) and, on a page that is seen, two of its frames; a
// hidden page paints no frames.
export async function settle(page) {
  await sleep(120);
  await page.evaluate(() => document.hidden ||
    new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// What the screen shows, as a PNG file, and where the client area starts in it.
export async function screenshot(session, page, name) {
  const file = path.join(session.scratch, `${name}.png`);
  const top = await page.evaluate(() => document.getElementById('form1').getBoundingClientRect().top * devicePixelRatio);
  if (Math.abs(top - Math.round(top)) > 1e-6)
    throw new Error(`the client area starts inside a device pixel, at ${top}`);
  await writeFile(file, await page.screenshot({ type: 'png' }));
  return { file, top: Math.round(top) };
}

// page-frame-check on a screenshot: { ok, tick, line }. `ticks` is N or [first, last].
export async function check(session, shot, ticks, ratio = session.ratio) {
  const [first, last] = Array.isArray(ticks) ? ticks : [ticks, ticks];
  try {
    const { stdout } = await run(checker,
      [shot.file, '--ratio', String(ratio), '--top', String(shot.top), '--ticks', `${first}..${last}`],
      { maxBuffer: 1 << 20 });
    const line = stdout.trim();
    return { ok: true, tick: Number(line.split(' ')[1]), line };
  } catch (error) {
    if (error.code === 1)
      return { ok: false, tick: -1, line: `${error.stdout}${error.stderr}`.trim() };
    throw new Error(`page-frame-check failed: ${error.stderr || error.message}`);
  }
}

// The page's canvas bytes in Label1's neighbourhood, compared with `caption` drawn by this browser
// as Label1 is designed: bold 13.5 pt "MS Sans Serif", else sans serif, black on the face colour,
// from the label's corner (24, 32) at the device's resolution. The area holds nothing else.
export async function labelShows(page, caption) {
  return page.evaluate((text) => {
    const canvas = document.getElementById('form1');
    const ratio = devicePixelRatio;
    const width = Math.ceil(200 * ratio);
    const height = Math.ceil(80 * ratio);
    const shown = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    const scratch = document.createElement('canvas');
    scratch.width = width;
    scratch.height = height;
    const context = scratch.getContext('2d', { alpha: false });
    context.fillStyle = 'rgb(192, 192, 192)';
    context.fillRect(0, 0, width, height);
    context.fillStyle = '#000';
    context.font = `bold ${18 * ratio}px "MS Sans Serif", sans-serif`;
    context.textBaseline = 'top';
    context.fillText(text, 24 * ratio, 32 * ratio);
    const expected = context.getImageData(0, 0, width, height).data;
    let differing = 0;
    for (let i = 0; i < shown.length; ++i)
      if (shown[i] !== expected[i])
        ++differing;
    return differing;
  }, caption);
}

// A hash of the canvas's bytes: whether anything at all changed on it.
export async function canvasDigest(page) {
  return page.evaluate(async () => {
    const canvas = document.getElementById('form1');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const digest = await crypto.subtle.digest('SHA-256', data);
    return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
  });
}
