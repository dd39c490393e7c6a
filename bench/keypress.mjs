#!/usr/bin/env node
// Key-press cost on the level screen, in Chromium, typed with real key events.
//
// Two texts: the longest passage (level 40, eighth sublevel, 1,153 characters) and the shortest
// drill. If the cost grew with the text, the first would be visibly slower than the second.
// Each in full effects (headless Chromium, as the browser tests see the page) and in light
// effects (the choice stored and the software-rendering mark set before the page's script, as
// the shell does without a GPU).
//
// Figures per text, median and p99 over every key press:
//   handler   keydown listeners plus the render and commit they cause (capture listener on window
//             installed before the page's own script, to a bubble listener on window after all of
//             them; the engine's listener and React's microtask flush run in between)
//   to frame  from the event's time stamp to the end of the next animation frame's callbacks
//             plus one task (an approximation of "to next paint")
//   idle frame the page's frame interval before typing starts, for comparison
//   Event Timing: keydown entries of PerformanceObserver type "event" (durationThreshold 16, the
//             lowest the browser allows): how many presses reached 16 ms, and their duration
//             and processing time.
// Printed only; nothing is asserted.
//
// Usage: node bench/keypress.mjs [--presses N]   (after `make build`)

import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(join(root, 'ui', 'package.json'));
const { chromium } = require('playwright-core');

const argPresses = process.argv.indexOf('--presses');
const PRESSES = argPresses > 0 ? Number(process.argv[argPresses + 1]) : 400;

function shortestDrill() {
  const src = readFileSync(join(root, 'ui', 'content', 'drills.ts'), 'utf8');
  const body = src.slice(src.indexOf('Object.freeze(['));
  const texts = [...body.matchAll(/'([^'\\]*)'/g)].map((m) => m[1]);
  let best = 0;
  texts.forEach((t, i) => {
    if (t.length < texts[best].length) best = i;
  });
  return { level: Math.floor(best / 5) + 1, index: best % 5, length: texts[best].length };
}

function startServer() {
  const child = spawn(join(root, 'build', 'clavora-serve'), ['--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`clavora-serve did not start: ${seen}`)), 15000);
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = /listening on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(seen);
      if (m) {
        clearTimeout(timer);
        resolve({ child, base: m[1] });
      }
    });
    child.on('exit', (code) => reject(new Error(`clavora-serve exited with ${code}`)));
  });
}

// Runs in the page before its own script, so these listeners come first in their phase.
function instrument() {
  const w = window;
  w.__bench = { own: [], timing: [] };
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) {
      if (e.name !== 'keydown') continue;
      w.__bench.timing.push({ duration: e.duration, processing: e.processingEnd - e.processingStart });
    }
  }).observe({ type: 'event', durationThreshold: 16, buffered: true });
  let current = null;
  addEventListener(
    'keydown',
    (e) => {
      if (!w.__bench.on) return;
      current = { stamp: e.timeStamp, start: performance.now() };
    },
    true,
  );
  addEventListener('keydown', () => {
    const rec = current;
    if (!rec) return;
    current = null;
    rec.handler = performance.now() - rec.start;
    requestAnimationFrame(() => {
      const ch = new MessageChannel();
      ch.port1.onmessage = () => {
        rec.frame = performance.now() - rec.stamp;
        w.__bench.own.push(rec);
      };
      ch.port2.postMessage(0);
    });
  });
}

function quantile(values, q) {
  if (values.length === 0) return NaN;
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.ceil(q * s.length) - 1)];
}

const fmt = (v) => (Number.isNaN(v) ? '   -  ' : v.toFixed(2).padStart(6));

// Runs before the page's script: what the shell and the user's choice give the page for light
// effects. The root element may not exist yet when this runs.
function lightEffects() {
  localStorage.setItem('effects', 'light');
  const mark = () => document.documentElement.setAttribute('data-renderer', 'software');
  if (document.documentElement) mark();
  else
    new MutationObserver((_, observer) => {
      if (!document.documentElement) return;
      mark();
      observer.disconnect();
    }).observe(document, { childList: true });
}

async function measure(browser, base, { label, level, index, effects }) {
  const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
  await context.route((url) => !url.toString().startsWith(base), (route) => route.abort('internetdisconnected'));
  if (effects === 'light') await context.addInitScript(lightEffects);
  await context.addInitScript(
    ([l, i]) => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      localStorage.setItem('typingProgress', JSON.stringify({ [l]: { completed: false, currentSublevel: i, completedSublevels: i } }));
    },
    [level, index],
  );
  await context.addInitScript(instrument);
  const page = await context.newPage();
  await page.goto(new URL(`level/${level}`, base).toString());
  const text = await page
    .locator('[data-typing-text]')
    .evaluate((el) => [...el.children].map((c) => c.textContent).join('').replace(/\u00a0/g, ' '));
  const shown = await page.evaluate(() => document.documentElement.dataset.effects ?? 'unset');
  await page.waitForTimeout(1500); // entrance animations
  // The page's own frame rate with nobody typing: "to next paint" cannot beat this.
  const idle = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const stamps = [];
        const tick = (t) => {
          stamps.push(t);
          if (stamps.length < 60 && t - stamps[0] < 3000) requestAnimationFrame(tick);
          else resolve(stamps.slice(1).map((x, i) => x - stamps[i]));
        };
        requestAnimationFrame(tick);
      }),
  );
  await page.evaluate(() => (window.__bench.on = true));

  let pos = 0;
  for (let n = 0; n < PRESSES; n++) {
    if (pos === text.length - 1) {
      // Never finish: start the same sublevel again, outside the measurement.
      await page.evaluate(() => (window.__bench.on = false));
      await page.getByRole('button', { name: 'Reset' }).click();
      await page.evaluate(() => (window.__bench.on = true));
      pos = 0;
    }
    const ch = text[pos++];
    await page.keyboard.press(ch === ' ' ? 'Space' : ch);
    await page.waitForTimeout(20);
  }
  await page.waitForTimeout(300);
  const { own, timing } = await page.evaluate(() => window.__bench);
  await context.close();

  const handler = own.map((r) => r.handler);
  const frame = own.map((r) => r.frame);
  console.log(`\n${label}, ${effects} effects (page: ${shown}): level ${level}, sublevel ${index + 1}, ${text.length} characters, ${own.length} key presses`);
  console.log(`  idle frame interval (ms), nobody typing: median ${fmt(quantile(idle, 0.5))}`);
  console.log(`  handler (ms)       median ${fmt(quantile(handler, 0.5))}   p99 ${fmt(quantile(handler, 0.99))}   max ${fmt(Math.max(...handler))}`);
  console.log(`  to frame (ms)      median ${fmt(quantile(frame, 0.5))}   p99 ${fmt(quantile(frame, 0.99))}   max ${fmt(Math.max(...frame))}`);
  const d = timing.map((t) => t.duration);
  const p = timing.map((t) => t.processing);
  console.log(`  Event Timing: ${timing.length} of ${own.length} presses at 16 ms or more`);
  if (timing.length) {
    console.log(`    duration (ms)    median ${fmt(quantile(d, 0.5))}   p99 ${fmt(quantile(d, 0.99))}`);
    console.log(`    processing (ms)  median ${fmt(quantile(p, 0.5))}   p99 ${fmt(quantile(p, 0.99))}`);
  }
  // Presses under 16 ms have no Event Timing entry; over all presses the p99 is then either
  // below 16 ms or one of the recorded durations.
  const over = timing.length / Math.max(1, own.length);
  console.log(`    over all presses: p99 duration ${over <= 0.01 ? '< 16 ms' : `${fmt(quantile(d, 1 - 0.01 / over))} ms`}`);
}

const drill = shortestDrill();
const { child, base } = await startServer();
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run', '--autoplay-policy=no-user-gesture-required'],
});
try {
  console.log(`Key-press cost, ${PRESSES} presses per text, Chromium ${browser.version()} headless, 1200 x 800`);
  for (const effects of ['full', 'light']) {
    await measure(browser, base, { label: 'Longest passage', level: 40, index: 7, effects });
    await measure(browser, base, { label: 'Shortest drill', level: drill.level, index: drill.index, effects });
  }
} finally {
  await browser.close();
  child.kill('SIGTERM');
}
