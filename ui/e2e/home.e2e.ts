import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { BrowserContext, Locator, Page } from 'playwright-core';
import { allLevels } from '../content/lookup';
import { closeBrowser, open } from './harness';

afterAll(closeBrowser);

const ALL = allLevels().map((l) => l.id);
const CARDS = '[data-testid=level-card]';
const card = (page: Page, id: number) => page.locator(`${CARDS}[data-level-id="${id}"]`);

/** Ids of the cards shown, in the order drawn. */
const listed = (page: Page) =>
  page.locator(CARDS).evaluateAll((els) => els.map((e) => Number(e.getAttribute('data-level-id'))));

// Generous waits: the browser shares a small machine with other work. Nothing here measures time.
const SLOW = { timeout: 30_000 };

/** Waits out the loader: the list (or the empty notice) replaces it. */
async function listShown(page: Page) {
  await page.locator('.typewriter').waitFor({ state: 'detached', ...SLOW });
}

/** Which of a card's segments hold a filled bar. */
const segmentFills = (c: Locator) =>
  c.locator('[data-testid=segments] > *').evaluateAll((els) => els.map((e) => e.firstElementChild !== null));

/** Share of its track a bar fills once its growth has finished. */
const barShare = (bar: Locator) =>
  bar.evaluate(async (el) => {
    await Promise.all(el.getAnimations().map((a) => a.finished));
    // Against the track's inner width: the card's edge bar sits inside the card's border.
    return parseFloat(getComputedStyle(el).width) / el.parentElement!.clientWidth;
  });

describe('loading', () => {
  it('plays the typewriter first, then lists every level in catalogue order', async () => {
    const { page, context } = await open('/');
    await page.locator('[data-screen=HomeScreen] .typewriter').waitFor();
    expect(await page.locator(CARDS).count()).toBe(0);
    await card(page, 40).waitFor(SLOW);
    expect(await page.locator('.typewriter').count()).toBe(0);
    expect(await listed(page)).toEqual(ALL);
    // The sections revealed themselves once in view.
    await expect
      .poll(() => page.locator('section.animate-in').evaluateAll((els) => els.map((e) => e.getAttribute('data-testid'))), SLOW)
      .toEqual(['heading-section', 'filter-section', 'list-section']);
    await context.close();
  });

  // The list section is thousands of pixels tall: it must show as soon as some of it is in the
  // window, whatever share of it that is. Where less than 100 px of the first card fits in the
  // window, it scrolls just far enough to bring that much in; elsewhere it does not scroll.
  it.each([
    // [width, height, whether the window must scroll to show 100 px of the first card]
    [1000, 500, true],
    [1000, 600, true],
    [1000, 700, false],
    [1000, 800, false],
    [1000, 900, false],
    [1000, 1000, false],
    [800, 600, true],
    [800, 700, true],
    [1200, 700, false],
  ])('at %i x %i px the first card shows once it is in the window', async (width, height, below) => {
    const { page, context } = await open('/', { width, height });
    await listShown(page);
    const first = page.locator(CARDS).first();
    const scrolled = await first.evaluate((el) => {
      // Its place at rest: offsets leave out the entrance offsets of the section and the card.
      let top = 0;
      for (let e = el as HTMLElement | null; e; e = e.offsetParent as HTMLElement | null) top += e.offsetTop;
      const y = Math.max(0, top + 100 - innerHeight);
      window.scrollTo({ top: y, behavior: 'instant' });
      return y;
    });
    expect(scrolled > 0).toBe(below);
    const shown = () =>
      first.evaluate((el) => {
        let opacity = 1;
        for (let e: Element | null = el; e; e = e.parentElement) opacity *= Number(getComputedStyle(e).opacity);
        const r = el.getBoundingClientRect();
        return { opacity, inWindow: r.top < innerHeight - 50 && r.bottom > 0 };
      });
    await expect.poll(shown, SLOW).toEqual({ opacity: 1, inWindow: true });
    await context.close();
  }, 120_000);

  it('takes the progress stored during the wait, not only what was there at first', async () => {
    const { page, context } = await open('/');
    await page.evaluate(() =>
      localStorage.setItem('typingProgress', JSON.stringify({ '2': { completed: true, currentSublevel: 4, completedSublevels: 4, wpm: 40, accuracy: 90 } })),
    );
    await listShown(page);
    expect(await card(page, 2).getByTestId('status').innerText()).toBe('Completed');
    await context.close();
  });
});

describe('search and filter', () => {
  let page: Page;
  let context: BrowserContext;
  const HOME = [1, 2, 3, 4, 5, 6, 7, 16, 17, 18];

  beforeAll(async () => {
    ({ page, context } = await open('/'));
    await listShown(page);
  });
  afterAll(() => context.close());

  it.each<[string, number[]]>([
    ['3', [3]],
    ['03', []],
    ['HOME', HOME],
    ['home', HOME],
    // Spaces are searched for too: 1 and 2 have "Home" only at the start of a text.
    [' home', [3, 4, 5, 6, 7, 16, 17, 18]],
    [' 3', []],
    ['3 ', []],
    ['dimension', [36, 40]],
    ['', ALL],
  ])('the search text %j lists %j', async (query, ids) => {
    await page.getByPlaceholder('Search levels...').fill(query);
    await expect.poll(() => listed(page), SLOW).toEqual(ids);
    expect(await page.getByText('No levels found').count()).toBe(ids.length === 0 ? 1 : 0);
  });

  it('"Completed" with nothing stored finds nothing; "All Levels" brings every level back', async () => {
    await page.getByPlaceholder('Search levels...').fill('');
    await page.getByRole('button', { name: 'Completed' }).click();
    await page.getByText('No levels found').waitFor();
    await page.getByText('Try adjusting your search or filter criteria').waitFor();
    expect(await listed(page)).toEqual([]);
    await page.getByRole('button', { name: 'Incomplete' }).click();
    await expect.poll(() => listed(page), SLOW).toEqual(ALL);
    await page.getByRole('button', { name: 'Completed' }).click();
    await page.getByText('No levels found').waitFor();
    await page.getByRole('button', { name: 'All Levels' }).click();
    await expect.poll(() => listed(page), SLOW).toEqual(ALL);
    expect(await page.getByText('No levels found').count()).toBe(0);
  });

  it('the clear button empties the field and brings the list back', async () => {
    const field = page.getByPlaceholder('Search levels...');
    expect(await page.getByRole('button', { name: 'Clear search' }).count()).toBe(0);
    await field.fill('zzz');
    await page.getByText('No levels found').waitFor();
    await page.getByRole('button', { name: 'Clear search' }).click();
    expect(await field.inputValue()).toBe('');
    await expect.poll(() => listed(page), SLOW).toEqual(ALL);
    expect(await page.getByRole('button', { name: 'Clear search' }).count()).toBe(0);
  });
});

describe('progress on the cards', () => {
  let page: Page;
  let context: BrowserContext;
  const stored = {
    '1': { completed: true, currentSublevel: 4, completedSublevels: 4, wpm: 200, accuracy: 96, lastCompleted: '2025-03-01T10:00:00.000Z' },
    '2': { completed: false, currentSublevel: 3, completedSublevels: 2, lastUpdated: '2025-03-01T10:00:00.000Z' },
    '4': { completed: false, currentSublevel: 3 },
    '5': { completed: true, currentSublevel: 4, completedSublevels: 4, wpm: 75, accuracy: 50 },
    // A completed level practised again shows as incomplete with its furthest point.
    '7': { completed: false, currentSublevel: 1, completedSublevels: 4, wpm: 55, accuracy: 99 },
    '8': { completed: 'true', currentSublevel: 'x', completedSublevels: null },
  };

  beforeAll(async () => {
    ({ page, context } = await open('/', { storage: { typingProgress: JSON.stringify(stored) } }));
    await listShown(page);
  });
  afterAll(() => context.close());

  it.each<[number, string, boolean[], string]>([
    [1, 'Completed', [true, true, true, true, true], 'Practice Again'],
    [2, 'Incomplete', [true, true, false, false, false], 'Start Level'],
    [4, 'Incomplete', [true, true, true, false, false], 'Start Level'],
    [5, 'Completed', [true, true, true, true, true], 'Practice Again'],
    [6, 'Incomplete', [false, false, false, false, false], 'Start Level'],
    [7, 'Incomplete', [true, true, true, true, false], 'Start Level'],
    [8, 'Incomplete', [false, false, false, false, false], 'Start Level'],
  ])('level %i shows %s, segments %j and %j', async (id, status, fills, action) => {
    const c = card(page, id);
    expect(await c.getByTestId('status').innerText()).toBe(status);
    expect(await c.getByTestId('sublevel-count').innerText()).toBe('5');
    expect(await segmentFills(c)).toEqual(fills);
    expect(await c.getByText(action, { exact: true }).count()).toBe(1);
    expect(await c.getByTestId('stats').count()).toBe(status === 'Completed' ? 1 : 0);
    expect(await barShare(c.getByTestId('edge-bar'))).toBeCloseTo(status === 'Completed' ? 1 : 0, 2);
  });

  it.each([
    [1, '200', '96%', 1, 0.96],
    [5, '75', '50%', 0.5, 0.5],
  ])('level %i shows %s WPM and %s with bars filling %f and %f of their tracks', async (id, wpm, accuracy, wpmShare, accShare) => {
    const c = card(page, id);
    expect(await c.getByTestId('wpm-value').innerText()).toBe(wpm);
    expect(await c.getByTestId('accuracy-value').innerText()).toBe(accuracy);
    expect(await barShare(c.getByTestId('wpm-bar'))).toBeCloseTo(wpmShare, 2);
    expect(await barShare(c.getByTestId('accuracy-bar'))).toBeCloseTo(accShare, 2);
  });

  it('filters by the stored completion', async () => {
    await page.getByRole('button', { name: 'Completed' }).click();
    await expect.poll(() => listed(page), SLOW).toEqual([1, 5]);
    await page.getByRole('button', { name: 'Incomplete' }).click();
    await expect.poll(() => listed(page), SLOW).toEqual(ALL.filter((id) => id !== 1 && id !== 5));
    await page.getByRole('button', { name: 'All Levels' }).click();
    await expect.poll(() => listed(page), SLOW).toEqual(ALL);
  });
});

describe('unreadable progress', () => {
  it.each([
    ['text that is not JSON', '{"1": {"completed": tru'],
    ['a JSON array', '[null, {"completed": true, "completedSublevels": 4, "wpm": 80, "accuracy": 90}]'],
    ['a JSON number', '42'],
    ['JSON null', 'null'],
  ])('%s shows every level as not started', async (_, text) => {
    const { page, context } = await open('/', { storage: { typingProgress: text } });
    await listShown(page);
    expect(await listed(page)).toEqual(ALL);
    expect(await page.locator(CARDS).getByText('Completed', { exact: true }).count()).toBe(0);
    expect(await segmentFills(card(page, 1))).toEqual([false, false, false, false, false]);
    // The screen only reads: the stored text is left as it was.
    expect(await page.evaluate(() => localStorage.getItem('typingProgress'))).toBe(text);
    await context.close();
  });

  it('a store that refuses to be read shows every level as not started', async () => {
    const { page, context } = await open('/');
    await context.addInitScript(() => {
      Object.defineProperty(window, 'localStorage', {
        get() {
          throw new DOMException('denied', 'SecurityError');
        },
      });
    });
    await page.reload();
    await listShown(page);
    expect(await listed(page)).toEqual(ALL);
    expect(await card(page, 1).getByTestId('status').innerText()).toBe('Incomplete');
    await context.close();
  });
});

describe('preview dialog', () => {
  it.each([
    [3, 5, '+3 more sublevels'],
    [29, 10, '+8 more sublevels'],
  ])('level %i (%i sublevels) previews its first two and says %j', async (id, count, more) => {
    const level = allLevels().find((l) => l.id === id)!;
    const { page, context } = await open('/');
    await listShown(page);
    await card(page, id).click();
    const dialog = page.getByRole('dialog', { name: level.title });
    await dialog.waitFor();
    expect(await dialog.getByText(`Sublevels: ${count}`).count()).toBe(1);
    expect(await dialog.getByText(`Difficulty: ${level.difficulty}`).count()).toBe(1);
    expect(await dialog.getByTestId('preview-item').locator('p').allTextContents()).toEqual([level.sublevels[0]!.text, level.sublevels[1]!.text]);
    expect(await dialog.getByText(/^\+\d+ more sublevels$/).allTextContents()).toEqual([more]);
    expect(await dialog.getByRole('link', { name: 'Start Level' }).getAttribute('href')).toBe(`/level/${id}`);
    await context.close();
  });

  // Escape closes it (a keyboard user's way out): see keyboardOnly.e2e.ts.
  it('stays open on inside clicks and scrolling; the close button closes it', async () => {
    const { page, context } = await open('/');
    await listShown(page);
    const dialog = page.getByRole('dialog');
    await card(page, 4).click();
    await dialog.waitFor();
    await dialog.getByRole('heading', { level: 2 }).click();
    const before = await page.evaluate(() => scrollY);
    await page.mouse.move(20, 400);
    await page.mouse.wheel(0, 600);
    await expect.poll(() => page.evaluate(() => scrollY), SLOW).toBeGreaterThan(before);
    expect(await dialog.count()).toBe(1);
    await dialog.getByRole('button', { name: 'Close' }).click();
    await dialog.waitFor({ state: 'detached' });
    await context.close();
  });

  it('a click on the backdrop outside the panel closes it', async () => {
    const { page, context } = await open('/');
    await listShown(page);
    const dialog = page.getByRole('dialog');
    await card(page, 4).click();
    await dialog.waitFor();
    await page.getByTestId('preview-backdrop').click({ position: { x: 10, y: 700 } });
    await dialog.waitFor({ state: 'detached' });
    await context.close();
  });

  it('leaves the header usable while open', async () => {
    const { page, context } = await open('/');
    await listShown(page);
    await card(page, 2).click();
    await page.getByRole('dialog').waitFor();
    await page.locator('header').getByRole('link', { name: 'Stories', exact: true }).click();
    await page.waitForURL(/\/stories$/);
    await context.close();
  });
});

describe('starting a level and coming back', () => {
  it('"Start Level" goes to the level; back home the loader plays again, then the new progress shows', async () => {
    const { page, context } = await open('/');
    await listShown(page);
    expect(await card(page, 3).getByTestId('status').innerText()).toBe('Incomplete');
    await card(page, 3).click();
    await page.getByRole('dialog').getByRole('link', { name: 'Start Level' }).click();
    await page.waitForURL(/\/level\/3$/);
    await page.locator('[data-screen=LevelScreen]').waitFor();

    await page.evaluate(() =>
      localStorage.setItem('typingProgress', JSON.stringify({ '3': { completed: true, currentSublevel: 4, completedSublevels: 4, wpm: 48, accuracy: 93 } })),
    );
    await page.goBack();
    await page.locator('[data-screen=HomeScreen] .typewriter').waitFor();
    expect(await page.locator(CARDS).count()).toBe(0);
    await listShown(page);
    const c = card(page, 3);
    expect(await c.getByTestId('status').innerText()).toBe('Completed');
    expect(await c.getByTestId('wpm-value').innerText()).toBe('48');
    expect(await c.getByTestId('accuracy-value').innerText()).toBe('93%');
    await context.close();
  });
});
