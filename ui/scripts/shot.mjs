// Screenshot of a page in Debian's Chromium: node scripts/shot.mjs URL OUT.png [WIDTH] [HEIGHT] [JS to run first]
// STORAGE='{"typingProgress":"..."}' (or STORAGE_FILE=path of such a text) seeds localStorage before the page loads; INIT='js' runs before
// the page's own scripts, as the desktop shell's start scripts do; WAIT=ms waits longer; FULL=1
// takes the whole page rather than the window.
import { readFileSync } from 'node:fs';
import { chromium } from 'playwright-core';

const [url, out, w = '1200', h = '800', script] = process.argv.slice(2);
if (!url || !out) {
  console.error('usage: node scripts/shot.mjs URL OUT.png [WIDTH] [HEIGHT] [JS]');
  process.exit(2);
}
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
});
const page = await browser.newPage({ viewport: { width: Number(w), height: Number(h) } });
page.on('console', (m) => console.log('console:', m.text()));
const storage = process.env.STORAGE_FILE ? readFileSync(process.env.STORAGE_FILE, 'utf8') : process.env.STORAGE;
if (storage) {
  await page.addInitScript((entries) => {
    for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
  }, JSON.parse(storage));
}
if (process.env.INIT) await page.addInitScript(process.env.INIT);
await page.goto(url);
await page.waitForTimeout(Number(process.env.WAIT ?? 1200));
if (script) {
  await page.evaluate(script);
  await page.waitForTimeout(800);
}
await page.screenshot({ path: out, fullPage: Boolean(process.env.FULL) });
await browser.close();
