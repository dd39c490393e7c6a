#!/usr/bin/env node
// How many components re-render per key press on the level screen, on the longest passage and on
// the shortest drill. The development build is served by Vite; a stand-in for the React DevTools
// hook receives every commit and counts the components whose function ran during it.
// With per-character memoising the counts are the same for both texts (about one block, one
// plain character and one current character per press); a count that grows with the text
// means every character is being redrawn.
//
// Usage: node bench/keypress-renders.mjs [--presses N]

import { dirname, join } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { readFileSync } from 'node:fs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const ui = join(root, 'ui');
const require = createRequire(join(ui, 'package.json'));
const { chromium } = require('playwright-core');
const { createServer } = await import(require.resolve('vite'));

const argPresses = process.argv.indexOf('--presses');
const PRESSES = argPresses > 0 ? Number(process.argv[argPresses + 1]) : 100;

function shortestDrill() {
  const src = readFileSync(join(ui, 'content', 'drills.ts'), 'utf8');
  const texts = [...src.slice(src.indexOf('Object.freeze([')).matchAll(/'([^'\\]*)'/g)].map((m) => m[1]);
  let best = 0;
  texts.forEach((t, i) => {
    if (t.length < texts[best].length) best = i;
  });
  return { level: Math.floor(best / 5) + 1, index: best % 5 };
}

// Runs before the page's script. React looks for this hook when it starts and then reports
// each commit; with it present, fibers also carry the time their render began.
function hook() {
  const counts = (window.__renders = { on: false, presses: 0, byName: {}, since: 0 });
  for (const type of ['keydown', 'keyup']) addEventListener(type, () => (counts.since = performance.now()), true);
  window.__REACT_DEVTOOLS_GLOBAL_HOOK__ = {
    supportsFiber: true,
    renderers: new Map(),
    inject(renderer) {
      this.renderers.set(1, renderer);
      return 1;
    },
    onScheduleFiberRoot() {},
    onCommitFiberUnmount() {},
    onPostCommitFiberRoot() {},
    checkDCE() {},
    onCommitFiberRoot(_id, root) {
      if (!counts.on) return;
      const walk = (fiber) => {
        for (let f = fiber; f; f = f.sibling) {
          // PerformedWork: the component's function ran; the start time says it was in this commit.
          if (f.flags & 1 && f.actualStartTime >= counts.since) {
            const t = f.elementType;
            const name = typeof t === 'function' ? t.displayName || t.name : t && typeof t === 'object' ? (t.type && (t.type.displayName || t.type.name)) || t.displayName : null;
            if (name) counts.byName[name] = (counts.byName[name] ?? 0) + 1;
          }
          walk(f.child);
        }
      };
      walk(root.current.child);
    },
  };
}

const server = await createServer({ root: ui, configFile: join(ui, 'vite.config.ts'), logLevel: 'error', server: { port: 0, host: '127.0.0.1' } });
await server.listen();
const base = server.resolvedUrls.local[0];
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
});

const WATCHED = ['LevelScreen', 'StatsBar', 'TypingText', 'Block', 'PlainChar', 'CurrentChar', 'VirtualKeyboard'];

async function count(level, index) {
  const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
  await context.route((url) => !url.toString().startsWith(base), (route) => route.abort('internetdisconnected'));
  await context.addInitScript(
    ([l, i]) => localStorage.setItem('typingProgress', JSON.stringify({ [l]: { completed: false, currentSublevel: i } })),
    [level, index],
  );
  await context.addInitScript(hook);
  const page = await context.newPage();
  await page.goto(new URL(`level/${level}`, base).toString());
  const text = await page
    .locator('[data-typing-text]')
    .evaluate((el) => [...el.children].map((c) => c.textContent).join('').replace(/\u00a0/g, ' '), { timeout: 30000 });
  await page.evaluate(() => (window.__renders.on = true));
  const n = Math.min(PRESSES, text.length - 1);
  for (let i = 0; i < n; i++) await page.keyboard.press(text[i] === ' ' ? 'Space' : text[i]);
  const { byName } = await page.evaluate(() => window.__renders);
  await context.close();
  const per = WATCHED.map((name) => `${name} ${((byName[name] ?? 0) / n).toFixed(2)}`).join(', ');
  console.log(`level ${level}, sublevel ${index + 1} (${text.length} characters), ${n} presses; renders per press: ${per}`);
}

try {
  await count(40, 7);
  const d = shortestDrill();
  await count(d.level, d.index);
} finally {
  await browser.close();
  await server.close();
}
