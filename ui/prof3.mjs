import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
const srv = spawn('../build/clavora-serve', ['--port', '0']);
const base = await new Promise((r) => srv.stdout.on('data', (d) => { const m = /http:\/\/[^/]+\//.exec(String(d)); if (m) r(m[0]); }));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
await page.addInitScript((m) => localStorage.setItem('effects', m), process.argv[2] ?? 'light');
await page.goto(base + 'level/40');
await page.waitForSelector('[data-typing-text]');
await page.waitForTimeout(1000);
const text = (await page.locator('[data-typing-text]').textContent()).replace(/\u00a0/g, ' ');
await page.keyboard.type(text.slice(0, 20), { delay: 20 });
await browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
await page.keyboard.type(text.slice(20, 40), { delay: 30 });
const buf = await browser.stopTracing();
const ev = JSON.parse(String(buf)).traceEvents;
const tally = {};
for (const e of ev) {
  if (e.ph !== 'X' && e.ph !== 'B') continue;
  if (!['UpdateLayoutTree', 'Layout', 'Paint', 'PrePaint', 'Layerize', 'FunctionCall', 'EventDispatch', 'RunMicrotasks', 'HitTest', 'IntersectionObserverController::computeIntersections', 'ResizeObserverController::DeliverObservations'].includes(e.name)) continue;
  const t = (tally[e.name] ??= { n: 0, dur: 0, elems: 0 });
  t.n++; t.dur += (e.dur ?? 0) / 1000; t.elems += e.args?.elementCount ?? e.args?.endData?.elementCount ?? 0;
}
for (const [k, v] of Object.entries(tally)) console.log(k, 'per key: n', (v.n / 20).toFixed(2), 'ms', (v.dur / 20).toFixed(2), 'elements', (v.elems / 20).toFixed(0));
const ult = ev.filter((e) => e.name === 'UpdateLayoutTree' && e.dur > 1000).slice(0, 3);
console.log(JSON.stringify(ult.map((e) => e.args), null, 0).slice(0, 1500));
await browser.close(); srv.kill();
