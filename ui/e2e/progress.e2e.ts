import { afterAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { closeBrowser, open, typeInPage } from './harness';
import { keyStatsFixture } from './fixtures/keyStatsFixture.mjs';

afterAll(closeBrowser);

// The Parts' stored values as a user may have them; nothing on these screens may change a byte.
const TYPING = '{"3":{"completed":true,"currentSublevel":4,"completedSublevels":4,"wpm":41,"accuracy":97,"lastCompleted":"2026-12-01T10:00:00.000Z"}}';
const STORY = '{"gemma":{"chapter-1":{"completed":false,"currentSegment":1}}}';

const shownText = (page: Page) =>
  page
    .locator('[data-typing-text]')
    .evaluate((el) => [...el.children].map((c) => c.textContent).join('').replace(/\u00a0/g, ' '));

/**
 * Types `text` with key events dispatched in the page, a key down and up per character: a whole
 * drill in one step, where typing through the browser's input would take minutes on a busy machine.
 */
const dispatchTyping = (page: Page, text: string) =>
  page.evaluate((t) => {
    for (const key of t) {
      window.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
      window.dispatchEvent(new KeyboardEvent('keyup', { key, bubbles: true }));
    }
  }, text);

const item = (page: Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);

/** Waits until the finished run has been added to the statistics (it is written just after the panel). */
async function storedRuns(page: Page, count: number): Promise<unknown[][]> {
  await page.waitForFunction((n) => (JSON.parse(localStorage.getItem('keyStats') ?? 'null')?.layouts?.us?.runs?.length ?? 0) >= n, count);
  return JSON.parse((await item(page, 'keyStats'))!).layouts.us.runs;
}

describe('progress screen', () => {
  it('a new user sees where to begin', async () => {
    const { page, context } = await open('/progress');
    await page.getByTestId('progress-empty').waitFor();
    expect(await page.getByTestId('progress-empty').getByRole('link').getAttribute('href')).toBe('/level/1');
    expect(await page.locator('header nav').getByRole('link', { name: 'Progress', exact: true }).getAttribute('aria-current')).toBe('page');
    expect(await page.locator('[data-section]').count()).toBe(0);
    await context.close();
  });

  it('a sublevel typed with G before every F shows F as weak, hit instead by G, and the run in the history', async () => {
    const { page, context } = await open('/level/1', { storage: { storyProgress: STORY } });
    const text = await shownText(page);
    const wrong = [...text.slice(1)].filter((c) => c === 'f').length;
    await typeInPage(page, text[0] + text.slice(1).replaceAll('f', 'gf'));
    await page.locator('[data-panel]').waitFor();
    const [run] = await storedRuns(page, 1);
    expect(run!.slice(1, 2)).toEqual(['level 1, sublevel 1']);
    expect((run![6] as Record<string, unknown[]>).f).toEqual([wrong, expect.anything(), 'g'.repeat(wrong)]);
    const typing = await item(page, 'typingProgress');

    await page.locator('header nav').getByRole('link', { name: 'Progress', exact: true }).click();
    await page.locator('[data-section="heatmap"] [data-heat-map]').waitFor();
    // F: half its presses wrong, the weakest colour; J: every press right, the strongest.
    expect(await page.locator('[data-heat-map] [data-key="f"]').getAttribute('data-fill')).toBe('#d7191c');
    expect(await page.locator('[data-heat-map] [data-key="j"]').getAttribute('data-fill')).toBe('#2c7bb6');
    expect(await page.locator('[data-heat-map] [data-key="k"]').getAttribute('aria-label')).toBe('K: not enough data (0 presses)');
    await page.locator('[data-heat-map] [data-key="f"]').focus();
    expect(await page.getByTestId('heat-detail').textContent()).toMatch(/^F: 50\.0% accurate, \d+ presses, .*hit instead: G$/);

    // The ranking weighs speed too, and a loaded machine can make any key slow: F must be listed,
    // with what was hit instead, but not necessarily first.
    const weakF = page.getByTestId('weakest-keys').locator('li[data-key="f"]');
    expect(await weakF.count()).toBe(1);
    expect(await weakF.getByTestId('hit-instead').textContent()).toBe(`G ×${wrong}`);
    expect(await page.getByTestId('history-runs').textContent()).toContain('level 1, sublevel 1');
    expect(await page.getByTestId('total-runs').textContent()).toBe('1');
    expect(await page.locator('[data-day][data-minutes]').last().getAttribute('data-minutes')).not.toBeNull();

    // Looking changes nothing stored.
    expect([await item(page, 'typingProgress'), await item(page, 'storyProgress')]).toEqual([typing, STORY]);
    await context.close();
  }, 180_000);

  it('a typist with finished levels but no statistics is sent on to their level, not to level 1', async () => {
    const { page, context } = await open('/progress', { storage: { typingProgress: TYPING, storyProgress: STORY } });
    const empty = page.getByTestId('progress-empty');
    await empty.waitFor();
    expect(await empty.getByRole('heading').textContent()).toBe('Your statistics start with your next text');
    // Level 3 is finished: level 4 is next.
    const link = empty.getByRole('link');
    expect(await link.getAttribute('href')).toBe('/level/4');
    expect(await link.textContent()).toMatch(/^Go on to level 4: /);
    expect(await empty.textContent()).not.toContain('Start with level 1');
    await context.close();
  });

  it('the heat map follows the window both ways and fits at 800 px', async () => {
    const { page, context } = await open('/progress', { storage: { keyStats: keyStatsFixture({ runs: 40 }) } });
    const caps = page.locator('[data-heat-map] [data-key]');
    await caps.first().waitFor();
    const capCount = () => caps.count();
    expect(await capCount()).toBe(60);
    await page.setViewportSize({ width: 700, height: 800 });
    await expect.poll(capCount).toBe(30);
    await page.setViewportSize({ width: 1200, height: 800 });
    await expect.poll(capCount).toBe(60);
    expect(await page.locator('[data-heat-map] [data-key="1"]').count()).toBe(1);

    // At 800 px every cap lies inside the map's frame and the window: none clipped.
    await page.setViewportSize({ width: 800, height: 600 });
    await expect
      .poll(() =>
        page.evaluate(() => {
          const frame = document.querySelector('[data-heat-map]')!.getBoundingClientRect();
          return [...document.querySelectorAll('[data-heat-map] [data-key]')]
            .map((el) => el.getBoundingClientRect())
            .filter((r) => r.left < frame.left || r.right > frame.right || r.left < 0 || r.right > innerWidth || r.width < 20).length;
        }),
      )
      .toBe(0);
    await context.close();
  });

  it('the heat map is one Tab stop, and the arrow keys, Home and End move the selected key', async () => {
    const { page, context } = await open('/progress', { storage: { keyStats: keyStatsFixture({ runs: 40 }) } });
    const grid = page.getByRole('grid', { name: /Keyboard heat map/ });
    await grid.waitFor();
    const focusedKey = () => page.evaluate(() => document.activeElement?.getAttribute('data-key') ?? `(${document.activeElement?.tagName})`);
    const selected = () => grid.locator('[aria-selected="true"]').getAttribute('data-key');
    expect(await grid.locator('[tabindex="0"]').count()).toBe(1);

    await page.getByRole('button', { name: 'Speed' }).focus();
    await page.keyboard.press('Tab');
    expect(await focusedKey()).toBe('`');
    expect(await selected()).toBe('`');
    // The cap says its key and figures.
    expect(await grid.locator('[data-key="`"]').getAttribute('aria-label')).toMatch(/^` ~: /);

    for (const [key, lands] of [
      ['ArrowRight', '1'],
      ['ArrowDown', 'q'],
      ['ArrowDown', 'a'],
      ['ArrowRight', 's'],
      ['ArrowUp', 'w'],
      ['End', '\\'],
      ['Home', 'q'],
      ['Control+End', ' '],
      // Space's centre lies between B and N: the left one.
      ['ArrowUp', 'b'],
    ] as const) {
      await page.keyboard.press(key);
      expect(await focusedKey(), key).toBe(lands);
      expect(await selected(), key).toBe(lands);
    }
    expect(await page.getByTestId('heat-detail').textContent()).toMatch(/^B: /);
    expect(await grid.locator('[tabindex="0"]').getAttribute('data-key')).toBe('b');

    // The next Tab leaves the map; Shift+Tab comes back to the selected key.
    await page.keyboard.press('Tab');
    expect(await focusedKey()).toBe('(SUMMARY)');
    await page.keyboard.press('Shift+Tab');
    expect(await focusedKey()).toBe('b');
    await context.close();
  });

  it('a practice run puts the focus key in every word and adds to the statistics only', async () => {
    const { page, context } = await open('/practice', {
      storage: { typingProgress: TYPING, storyProgress: STORY, keyStats: keyStatsFixture({ runs: 60, everyMinutes: 600 }) },
    });
    await page.locator('[data-screen="PracticeScreen"] [data-typing-text]').waitFor();
    // The fixture makes Q the weakest key.
    expect(await page.getByTestId('drill-focus').textContent()).toMatch(/^Focus key: Q/);
    expect(await page.locator('[data-marked="true"]').getAttribute('data-key')).toBe('q');
    const text = await shownText(page);
    const words = text.split(' ');
    expect(words.length).toBe(100);
    for (const w of words) expect(w).toContain('q');

    await dispatchTyping(page, text);
    await page.locator('[data-panel]').waitFor();
    const runs = await storedRuns(page, 61);
    expect(runs.at(-1)![1]).toBe('practice');
    expect(Object.keys(runs.at(-1)![6] as object)).toContain('q');
    expect([await item(page, 'typingProgress'), await item(page, 'storyProgress')]).toEqual([TYPING, STORY]);

    await page.getByRole('button', { name: 'Next drill' }).click();
    await page.locator('[data-typing-text]').waitFor();
    await page.getByRole('link', { name: 'Back to progress' }).first().click();
    await page.getByTestId('total-runs').waitFor();
    expect(await page.getByTestId('total-runs').textContent()).toBe('61');
    expect([await item(page, 'typingProgress'), await item(page, 'storyProgress')]).toEqual([TYPING, STORY]);
    await context.close();
  }, 180_000);

  it('the home screen offers the drill once there are statistics', async () => {
    const { page, context } = await open('/', { storage: { keyStats: keyStatsFixture({ runs: 3 }) } });
    expect(await page.getByTestId('home-practice-link').getAttribute('href')).toBe('/practice');
    await context.close();
    const fresh = await open('/');
    await fresh.page.locator('[data-screen="HomeScreen"] h1').waitFor();
    expect(await fresh.page.getByTestId('home-practice-link').count()).toBe(0);
    await fresh.context.close();
  }, 180_000);

  it('at 800x600 the drill centres its first line below the header, never under it', async () => {
    const { page, context } = await open('/practice', { width: 800, height: 600, storage: { keyStats: keyStatsFixture({ runs: 40 }), effects: 'full' } });
    await page.locator('[data-typing-text]').waitFor();
    // The first character is scrolled (smoothly) to the middle of what the page shows below its
    // scroll padding, or as near as the page can scroll.
    await page.waitForFunction(() => {
      const ch = document.querySelector('[data-typing-text] > * > *')!.getBoundingClientRect();
      const top = parseFloat(getComputedStyle(document.documentElement).scrollPaddingTop) || 0;
      const off = (ch.top + ch.bottom) / 2 - (top + innerHeight) / 2;
      const page = document.scrollingElement!;
      return Math.abs(off) < 2 || (off < 0 && page.scrollTop === 0) || (off > 0 && page.scrollTop + innerHeight >= page.scrollHeight - 1);
    });
    const below = await page.evaluate(() => {
      const header = document.querySelector('header')!.getBoundingClientRect().bottom;
      return ['[data-screen=PracticeScreen] h1', '[data-testid=drill-focus]'].map((s) => Math.round(document.querySelector(s)!.getBoundingClientRect().top - header));
    });
    for (const gap of below) expect(gap).toBeGreaterThanOrEqual(0);
    await context.close();
  });

  it('with no statistics the drill offers the home row', async () => {
    const { page, context } = await open('/practice');
    await page.locator('[data-typing-text]').waitFor();
    expect(await page.getByTestId('drill-focus').textContent()).toContain('home row');
    expect(await shownText(page)).toMatch(/^[asdfghjkl ]+$/);
    await context.close();
  });
});
