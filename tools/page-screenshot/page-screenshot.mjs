#!/usr/bin/env node
// page-screenshot PAGE.html OUT.png [--tick N] [--ratio R]: the page as Debian's headless Chromium
// shows it after tick N (default 100), at device pixel ratio R (default 1), opened from disk.
// The page's clock is held at that tick's time, so the same page gives the same picture. Needs
// puppeteer-core, which `make test` installs in tests/web.

import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const usage = 'usage: page-screenshot PAGE.html OUT.png [--tick N] [--ratio R]';

function fail(line, status = 1) {
  console.error(`page-screenshot: ${line}`);
  process.exit(status);
}

const [pageFile, out, ...rest] = process.argv.slice(2);
if (!pageFile || !out || out.startsWith('--'))
  fail(usage, 2);
let tick = 100;
let ratio = 1;
for (let i = 0; i < rest.length; i += 2) {
  const value = Number(rest[i + 1]);
  if (rest[i] === '--tick' && Number.isInteger(value) && value >= 0)
    tick = value;
  else if (rest[i] === '--ratio' && value > 0 && value <= 8)
    ratio = value;
  else
    fail(usage, 2);
}

const tests = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'tests', 'web');
let puppeteer;
try {
  puppeteer = createRequire(path.join(tests, 'package.json'))('puppeteer-core');
} catch {
  fail('puppeteer-core is not installed in tests/web: run make test, or npm ci there');
}

const profile = await mkdtemp(path.join(os.tmpdir(), 'tuvralin-chromium-'));
let browser;
try {
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    defaultViewport: { width: 747, height: 547, deviceScaleFactor: ratio },
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run', '--force-color-profile=srgb', `--force-device-scale-factor=${ratio}`],
  });
  const [page] = await browser.pages();
  await page.evaluateOnNewDocument(() => {
    let now = 0;
    performance.now = () => now;
    globalThis.holdClock = (ms) => { now = ms; };
  });
  await page.goto(pathToFileURL(path.resolve(pageFile)).href);
  await page.waitForFunction(() => document.getElementById('form1').style.width !== '' ||
    !document.getElementById('error').hidden);
  const error = await page.evaluate(() => document.getElementById('error').hidden ? null : document.getElementById('error').textContent);
  if (error)
    throw new Error(`the page says: ${error}`);
  await page.evaluate((ms) => globalThis.holdClock(ms), tick * 30 + 0.5);
  await new Promise((resolve) => setTimeout(resolve, 150));
  await writeFile(out, await page.screenshot({ type: 'png' }));
} catch (error) {
  fail(error.message);
} finally {
  await browser?.close();
  await rm(profile, { recursive: true, force: true });
}
