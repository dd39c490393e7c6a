// Screenshot of a page in Debian's Chromium: node scripts/shot.mjs URL OUT.png [WIDTH] [HEIGHT] [JS to run first]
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
await page.goto(url);
await page.waitForTimeout(1200);
if (script) {
  await page.evaluate(script);
  await page.waitForTimeout(800);
}
await page.screenshot({ path: out });
await browser.close();
