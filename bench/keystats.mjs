#!/usr/bin/env node
// Per-key statistics: what they cost.
//
//   recording  the engine's work per key press on the longest passage (level 40, 1,153
//              characters, every fourth character first mistyped), with the recorder attached
//              and without; then the once-per-run work at the finish: the per-key figures, the
//              letter pairs, and adding the run to a full store (parse, add, serialize).
//   /progress  time to draw the progress screen with a full store (5,000 runs, three years of
//              day totals) in Chromium against build/clavora-serve: from the click on "Progress"
//              to the frame after the last section is in place, median of five; and the store's
//              size in UTF-16 bytes.
//   sizes      the main script now, beside its size before the statistics (measured at commit
//              2f5c110), and the statistics screens' own scripts.
// Printed only; nothing is asserted.
//
// Usage: node ../bench/keystats.mjs, from ui/ (bench/run does that), after `make build`.

import { spawn } from 'node:child_process';
import { readdirSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const ui = join(root, 'ui');
const require = createRequire(join(ui, 'package.json'));
const { chromium } = require('playwright-core');
const { runnerImport } = await import(require.resolve('vite'));
const { keyStatsFixture } = await import(join(ui, 'e2e', 'fixtures', 'keyStatsFixture.mjs'));

const MAIN_BEFORE = 637443;

async function load(path) {
  return (await runnerImport(join(ui, path))).module;
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

async function recording() {
  const { TypingRun } = await load('practice/logic/engine.ts');
  const { KeyRecorder } = await load('practice/logic/keyRecorder.ts');
  const { catalogue } = await load('content/catalogue.ts');
  const ks = await load('practice/logic/keyStats.ts');
  const text = catalogue[39].sublevels[7].text;
  const keys = [];
  for (let i = 0; i < text.length; i++) {
    if (i % 4 === 3) keys.push(text[i] === 'x' ? 'z' : 'x');
    keys.push(text[i]);
  }
  const recorder = new KeyRecorder();
  const pass = (run) => {
    const t = performance.now();
    for (let r = 0; r < 20; r++) {
      run.begin(text);
      for (let i = 0; i < keys.length; i++) run.keyDown(keys[i], i * 150);
    }
    return ((performance.now() - t) * 1e6) / (20 * keys.length);
  };
  const off = [];
  const on = [];
  // Warm up both paths first; then alternate which goes first, so a busy moment of the machine
  // falls on both alike.
  for (let round = 0; round < 5; round++) {
    pass(new TypingRun(text));
    pass(new TypingRun(text, recorder));
  }
  for (let round = 0; round < 15; round++) {
    const first = round % 2 ? 'on' : 'off';
    for (const which of first === 'on' ? ['on', 'off'] : ['off', 'on']) {
      (which === 'on' ? on : off).push(pass(which === 'on' ? new TypingRun(text, recorder) : new TypingRun(text)));
    }
  }
  console.log(`recording   ${keys.length} presses a run, ns per key press (median of 15 rounds of 20 runs):`);
  console.log(`            off ${median(off).toFixed(0).padStart(6)}   on ${median(on).toFixed(0).padStart(6)}   difference ${(median(on) - median(off)).toFixed(0)}`);

  const run = new TypingRun(text, recorder);
  for (let i = 0; i < keys.length; i++) run.keyDown(keys[i], i * 150);
  const f = [];
  for (let i = 0; i < 50; i++) {
    const t = performance.now();
    recorder.figures(text);
    f.push(performance.now() - t);
  }
  const pairTimes = [];
  for (let i = 0; i < 50; i++) {
    const t = performance.now();
    recorder.pairs(text);
    pairTimes.push(performance.now() - t);
  }
  const full = keyStatsFixture({ runs: 5000, foldedDays: 1095 });
  const figures = recorder.figures(text);
  const add = [];
  for (let i = 0; i < 7; i++) {
    const t = performance.now();
    const parsed = ks.parseKeyStats(full);
    const layout = ks.addRun(ks.layoutOf(parsed.stats), { at: new Date().toISOString(), where: 'level 40, sublevel 8', ms: 300000, wpm: 46, acc: 94, chars: text.length, keys: figures, pairs: recorder.pairs(text) }, (ms) => ks.dayKey(ms, 0));
    ks.serializeKeyStats({ version: 1, layouts: { us: layout } });
    add.push(performance.now() - t);
  }
  console.log(`            at the finish: per-key figures ${median(f).toFixed(2)} ms, letter pairs ${median(pairTimes).toFixed(2)} ms; adding the run to a full store ${median(add).toFixed(1)} ms (after the panel is drawn)`);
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

async function drawing() {
  const store = keyStatsFixture({ runs: 5000, foldedDays: 1095 });
  console.log(`/progress   full store: 5,000 runs, 1,095 folded days: ${store.length} characters, ${((store.length * 2) / 1048576).toFixed(2)} MB in UTF-16`);
  const { child, base } = await startServer();
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
  try {
    const times = [];
    for (let i = 0; i < 6; i++) {
      const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
      await context.route((url) => !url.toString().startsWith(base), (route) => route.abort('internetdisconnected'));
      await context.addInitScript((text) => localStorage.setItem('keyStats', text), store);
      const page = await context.newPage();
      await page.goto(new URL('stories', base).toString());
      await page.locator('[data-screen="StoriesScreen"]').waitFor();
      const ms = await page.evaluate(
        () =>
          new Promise((resolve) => {
            const link = [...document.querySelectorAll('header nav a')].find((a) => a.textContent === 'Progress');
            const start = performance.now();
            const done = () => requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
            const watch = new MutationObserver(() => {
              if (document.querySelector('[data-section="calendar"]')) {
                watch.disconnect();
                done();
              }
            });
            watch.observe(document.body, { childList: true, subtree: true });
            link.click();
          }),
      );
      if (i > 0) times.push(ms);
      await context.close();
    }
    console.log(`            click to drawn: median ${median(times).toFixed(0)} ms, all ${times.map((t) => t.toFixed(0)).join(' ')} ms`);
  } finally {
    await browser.close();
    child.kill();
  }
}

function sizes() {
  const assets = join(ui, 'dist', 'assets');
  const js = readdirSync(assets).filter((f) => f.endsWith('.js'));
  const size = (f) => statSync(join(assets, f)).size;
  const main = js.find((f) => f.startsWith('index-'));
  console.log(`sizes       main script ${size(main)} B (before the statistics ${MAIN_BEFORE} B, ${size(main) - MAIN_BEFORE >= 0 ? '+' : ''}${size(main) - MAIN_BEFORE} B)`);
  for (const f of js.filter((x) => x !== main)) console.log(`            ${f.replace(/-[\w-]{8}\.js$/, '.js').padEnd(22)} ${size(f)} B, loaded when first shown`);
}

await recording();
await drawing();
sizes();
