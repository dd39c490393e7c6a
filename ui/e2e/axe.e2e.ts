import { readFileSync } from 'node:fs';
import { AxeBuilder } from '@axe-core/playwright';
import type { Page } from 'playwright-core';
import { afterAll, describe, expect, it, vi } from 'vitest';
import { closeBrowser, open, typeInPage, type OpenOptions } from './harness';
import { AXE_TAGS, failing } from './axeRules';
import { levelByParam } from '../content/lookup';
import { keyStatsFixture } from './fixtures/keyStatsFixture.mjs';

afterAll(closeBrowser);

// Whole screens are opened, typed and checked: slower than the harness's usual minute when busy.
// Checking colours scrolls to every text and redraws; on a busy two-core machine one screen's
// check alone can take minutes.
vi.setConfig({ testTimeout: 600_000 });

const textOf = (level: number, sub: number) => levelByParam(String(level)).sublevels[sub]!.text;
const levelProgress = (id: number, currentSublevel: number) =>
  JSON.stringify({ [id]: { completed: false, currentSublevel, completedSublevels: currentSublevel } });

/**
 * Waits until the colours hold still: finite animations have run out, every entrance the animation
 * library plays is over (no inline opacity between 0 and 1, decorations hidden from assistive
 * technology aside), and no element's inline opacity or colours changed since the previous look,
 * 100 ms before. Endless decorations that only move or turn are left running. Entrances come one after
 * another: while a later one waits for its turn the page holds still, so stillness alone is not
 * enough. The test is synchronous: a promise returned to the wait counts as an answer at once.
 */
async function settled(page: Page) {
  await page.evaluate(() => {
    delete (window as { __axeLastLook?: string }).__axeLastLook;
  });
  await page.waitForFunction(
    () => {
      const w = window as { __axeLastLook?: string };
      const finite = document.getAnimations().some((a) => a.playState === 'running' && a.effect?.getTiming().iterations !== Infinity);
      const styled = [...document.querySelectorAll<HTMLElement>('[style]')];
      // Partly transparent: on its way in. Fully transparent is hidden (the card a dialog opened
      // from), which the check skips.
      const entering = styled.some((el) => {
        const opacity = el.style.opacity === '' ? 1 : Number(el.style.opacity);
        return opacity > 0 && opacity < 1 && !el.closest('[aria-hidden="true"]');
      });
      const look = styled.map((el) => `${el.style.opacity}|${el.style.color}|${el.style.backgroundColor}`).join(';');
      const still = look === w.__axeLastLook;
      w.__axeLastLook = look;
      return !finite && !entering && still;
    },
    undefined,
    { polling: 100, timeout: 30_000 },
  );
}

/** The findings that fail, for the whole page or only the parts named by `include`. */
async function check(page: Page, include?: readonly string[]) {
  await settled(page);
  const axe = new AxeBuilder({ page }).withTags(AXE_TAGS);
  for (const selector of include ?? []) axe.include(selector);
  const found = failing((await axe.analyze()).violations);
  if (found.length > 0) console.log(JSON.stringify(found, null, 1));
  return found;
}

async function finishShownText(page: Page) {
  const text = await page
    .locator('[data-typing-text]')
    .evaluate((el) => [...el.children].map((c) => c.textContent).join('').replace(/\u00a0/g, ' '));
  await typeInPage(page, text);
  await page.locator('[data-panel]').waitFor();
}

/** The shell's own error page, as the shell serves it after a second crash. */
function crashPageHtml(): string {
  const source = readFileSync(new URL('../../src/core/crash_recovery.hpp', import.meta.url), 'utf8');
  const m = /R"html\(([\s\S]*?)\)html"/.exec(source);
  if (!m) throw new Error('crash page not found');
  return m[1]!;
}

interface Scene {
  path: string;
  opts?: OpenOptions;
  /** Only these parts are checked: what a modal dialog leaves usable. */
  include?: readonly string[];
  /** Brings the screen into the state to check. */
  reach: (page: Page) => Promise<void>;
}

// The home screen's cards are all alike; a search keeps the check to ten of them (checking colours
// scrolls to every text), among them a completed level and one in progress.
const HOME_PROGRESS = JSON.stringify({
  '1': { completed: true, currentSublevel: 0, completedSublevels: 5, wpm: 42, accuracy: 97 },
  '2': { completed: false, currentSublevel: 2, completedSublevels: 2 },
});
async function homeListed(page: Page) {
  await page.locator('[data-testid=level-card]').first().waitFor();
  await page.getByRole('textbox', { name: 'Search levels' }).fill('home');
  await page.locator('[data-testid=level-card]').nth(10).waitFor({ state: 'detached' });
}

const CUSTOM_TEXTS = JSON.stringify({
  version: 1,
  texts: [
    {
      id: 'kept',
      name: 'Kept text',
      text: 'Kept texts are typed in runs. This one is short.',
      options: { keepCapitals: true, keepPunctuation: true },
      run: 0,
      added: '2026-12-18T08:00:00.000Z',
    },
  ],
});
// A short history: the fixture makes Q the weakest key.
const KEY_STATS = keyStatsFixture({ runs: 40 });

const SCENES: Record<string, Scene> = {
  'home screen': {
    path: '/',
    opts: { storage: { typingProgress: HOME_PROGRESS } },
    reach: homeListed,
  },
  'home with the preview dialog open': {
    path: '/',
    opts: { storage: { typingProgress: HOME_PROGRESS } },
    include: ['header', '[role=dialog]'],
    reach: async (page) => {
      await homeListed(page);
      await page.locator('[data-testid=level-card]').first().click();
      await page.getByRole('dialog').waitFor();
    },
  },
  'level screen while typing, after a wrong key': {
    path: '/level/1',
    reach: async (page) => {
      await page.locator('[data-typing-text]').waitFor();
      await page.keyboard.type(textOf(1, 0).slice(0, 3));
      await page.keyboard.press('q');
    },
  },
  'level screen with the sublevel panel': {
    path: '/level/1',
    reach: finishShownText,
  },
  'level screen with the level panel': {
    path: '/level/2',
    opts: { storage: { typingProgress: levelProgress(2, levelByParam('2').sublevels.length - 1) } },
    reach: async (page) => {
      await finishShownText(page);
      await page.locator('[data-panel=level]').waitFor();
    },
  },
  'stories screen': {
    path: '/stories',
    reach: async (page) => {
      await page.locator('[data-screen=StoriesScreen] a[href^="/stories/"]').first().waitFor();
    },
  },
  'story screen': {
    path: '/stories/the-tiger-king',
    reach: async (page) => {
      await page.locator('[data-screen=StoryScreen] a[href^="/stories/the-tiger-king/"]').first().waitFor();
    },
  },
  'chapter screen while typing': {
    path: '/stories/the-tiger-king/1',
    reach: async (page) => {
      await page.locator('[data-typing-text]').waitFor();
      await page.keyboard.type('Zq');
    },
  },
  'chapter screen with the chapter-complete panel': {
    path: '/stories/the-tiger-king/1',
    opts: { storage: { storyProgress: JSON.stringify({ 'the tiger king': { 'chapter-1': { completed: false, currentSublevel: 99 } } }) } },
    reach: async (page) => {
      await page.locator('[data-typing-text]').waitFor();
      await finishShownText(page);
      await page.locator('[data-panel=level]').waitFor();
    },
  },
  'your texts, with a pasted text prepared and a kept text': {
    path: '/custom',
    opts: { storage: { customTexts: CUSTOM_TEXTS } },
    reach: async (page) => {
      await page.getByTestId('custom-source').fill('\u201cHello,\u201d she said \u2014 caf\u00e9 \u2713. A second sentence.');
      await page.getByTestId('custom-left-out').waitFor();
      await page.getByTestId('custom-text').getByRole('button', { name: /Delete/ }).click();
      await page.getByRole('alertdialog').waitFor();
    },
  },
  'your texts while typing a run': {
    path: '/custom?text=kept',
    opts: { storage: { customTexts: CUSTOM_TEXTS } },
    reach: async (page) => {
      await page.locator('[data-typing-text]').waitFor();
      await page.keyboard.type('Kq');
    },
  },
  'speed test while running': {
    path: '/test',
    reach: async (page) => {
      await page.locator('[data-typing-text]').waitFor();
      await page.keyboard.type('q');
      await page.getByTestId('test-state').and(page.locator('[data-started=true]')).waitFor();
    },
  },
  'speed test finished': {
    path: '/test',
    opts: { clock: true },
    reach: async (page) => {
      await page.getByRole('button', { name: '15 s' }).click();
      await page.locator('[data-typing-text]').waitFor();
      await page.clock.pauseAt(Date.now() + 60_000);
      await page.keyboard.type('q');
      await page.clock.runFor(15_100);
      await page.locator('[data-panel=test]').waitFor();
      await page.clock.resume();
    },
  },
  'progress screen with statistics, a key selected': {
    path: '/progress',
    opts: { storage: { keyStats: KEY_STATS } },
    reach: async (page) => {
      await page.locator('[data-heat-map] [data-key="q"]').click();
      await page.getByTestId('backup-section').waitFor();
    },
  },
  'progress screen of a typist without statistics': {
    path: '/progress',
    opts: { storage: { typingProgress: HOME_PROGRESS } },
    reach: async (page) => {
      await page.getByTestId('progress-empty').waitFor();
    },
  },
  'practice screen while typing, after a wrong key': {
    path: '/practice',
    opts: { storage: { keyStats: KEY_STATS } },
    reach: async (page) => {
      await page.locator('[data-typing-text]').waitFor();
      await page.keyboard.press('0');
    },
  },
  'practice screen with the drill panel': {
    path: '/practice',
    opts: { storage: { keyStats: KEY_STATS } },
    reach: async (page) => {
      await page.locator('[data-typing-text]').waitFor();
      await finishShownText(page);
    },
  },
  'narrow window with the drawer open': {
    path: '/',
    opts: { width: 700 },
    // The drawer covers the screen: what it leaves usable is the header it belongs to.
    include: ['header'],
    reach: async (page) => {
      await page.getByTestId('menu-button').click();
      await page.getByTestId('menu-drawer').waitFor();
    },
  },
  'the "Progress cannot be saved" notice': {
    path: '/level/3',
    opts: { init: 'Storage.prototype.setItem = function () {};' },
    reach: async (page) => {
      await page.locator('[data-typing-text]').waitFor();
      await finishShownText(page);
      await page.getByTestId('storage-notice').waitFor();
    },
  },
};

describe.each(['full', 'light'] as const)('axe-core, %s effects', (effects) => {
  it.each(Object.keys(SCENES))('%s: nothing serious, nothing unaccepted', async (name) => {
    const scene = SCENES[name]!;
    const opts = scene.opts ?? {};
    const { page, context } = await open(scene.path, { ...opts, storage: { ...opts.storage, effects } });
    page.setDefaultTimeout(120_000);
    try {
      await scene.reach(page);
      expect(await check(page, scene.include)).toEqual([]);
    } finally {
      await context.close();
    }
  });
});

describe('axe-core, the crash page', () => {
  it('has nothing serious, nothing unaccepted', async () => {
    const { page, context } = await open('/nothing');
    try {
      await page.setContent(crashPageHtml());
      await page.locator('#reload').waitFor();
      expect(await check(page)).toEqual([]);
    } finally {
      await context.close();
    }
  });
});
