import type { Page } from 'playwright-core';
import { afterAll, describe, expect, it, vi } from 'vitest';
import { closeBrowser, open } from './harness';
import { levelByParam } from '../content/lookup';
import { keyStatsFixture } from './fixtures/keyStatsFixture.mjs';

afterAll(closeBrowser);

// A walk through four screens on a busy machine.
vi.setConfig({ testTimeout: 400_000 });

/** What has the keyboard focus: its role or tag, its name as a reader would get it, its address. */
const focused = (page: Page) =>
  page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    if (!el || el === document.body) return { role: 'body', name: '', href: '' };
    return {
      role: el.getAttribute('role') ?? el.tagName.toLowerCase(),
      name: (el.getAttribute('aria-label') ?? el.textContent ?? '').trim(),
      href: el.getAttribute('href') ?? '',
    };
  });

type Focused = Awaited<ReturnType<typeof focused>>;

/** Presses Tab (or Shift+Tab) until `wanted` has the focus; fails after `limit` presses. */
async function tabTo(page: Page, wanted: (f: Focused) => boolean, { back = false, limit = 40 } = {}) {
  const seen: string[] = [];
  for (let i = 0; i < limit; i++) {
    await page.keyboard.press(back ? 'Shift+Tab' : 'Tab');
    const f = await focused(page);
    if (wanted(f)) return seen;
    seen.push(`${f.role}:${f.name}`);
  }
  throw new Error(`not reached with ${back ? 'Shift+Tab' : 'Tab'}; passed ${seen.join(' | ')}`);
}

/** Types the run's text: all but the last key dispatched in the page, the last as a real key. */
async function typeShown(page: Page) {
  const text = await page
    .locator('[data-typing-text]')
    .evaluate((el) => [...el.children].map((c) => c.textContent).join('').replace(/\u00a0/g, ' '));
  await page.evaluate((keys) => {
    for (const key of keys) {
      dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
      dispatchEvent(new KeyboardEvent('keyup', { key, bubbles: true }));
    }
  }, text.slice(0, -1));
  await page.keyboard.press(text.slice(-1) === ' ' ? 'Space' : text.slice(-1));
  await page.locator('[data-panel]').waitFor();
}

const said = (page: Page) => page.locator('[data-announcer]').textContent();
const path = (page: Page) => new URL(page.url()).pathname;

describe('keyboard only', () => {
  it('walks home → level → panel → next level → stories → chapter with Tab, Enter and Escape', async () => {
    const level1 = levelByParam('1');
    // Level 1 waits on its last sublevel, so its panel is the one that leads to the next level.
    const progress = JSON.stringify({ '1': { completed: false, currentSublevel: level1.sublevels.length - 1, completedSublevels: 4 } });
    const { page, context } = await open('/', { storage: { typingProgress: progress } });
    page.setDefaultTimeout(120_000);
    await page.locator('[data-testid=level-card]').first().waitFor();

    // Home: the first card's button, past the header and the filters.
    const cardButton = (f: Focused) => f.name === `Start Level: ${level1.title}`;
    const before = await tabTo(page, cardButton);
    expect(before.slice(0, 3)).toEqual(['a:Clavora by zerin, home', 'a:Home', 'a:Stories']);

    // The preview: focus inside, Escape closes it and gives the focus back to the card.
    await page.keyboard.press('Enter');
    await page.getByRole('dialog').waitFor();
    expect(await focused(page)).toMatchObject({ role: 'button', name: 'Close' });
    await page.keyboard.press('Escape');
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    expect(cardButton(await focused(page))).toBe(true);

    // Open again; Tab stays inside (Close → Start Level → Close) and Start Level goes to the level.
    await page.keyboard.press('Enter');
    await page.getByRole('dialog').waitFor();
    await page.keyboard.press('Tab');
    expect(await focused(page)).toMatchObject({ role: 'a', href: '/level/1' });
    await page.keyboard.press('Tab');
    expect(await focused(page)).toMatchObject({ role: 'button', name: 'Close' });
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    await page.locator('[data-typing-text]').waitFor();
    expect(path(page)).toBe('/level/1');

    // Level: the typing area has the focus, and Tab keeps it there.
    expect(await focused(page)).toMatchObject({ role: 'application', name: 'Typing area' });
    await page.keyboard.press('Tab');
    expect(await focused(page)).toMatchObject({ role: 'application' });
    await page.keyboard.press('q'); // no drill of level 1 has a q
    await expect.poll(() => said(page)).toMatch(/^Wrong key\. Type /);

    // The level panel: announced, and Enter goes on to the next level.
    await typeShown(page);
    await expect.poll(() => said(page)).toMatch(/^Level Complete! .* Press Enter for Next Level\./);
    await page.keyboard.press('Enter');
    await page.waitForURL(/\/level\/2$/);
    await page.locator('[data-typing-text]').waitFor();
    expect(await focused(page)).toMatchObject({ role: 'application' });

    // Next level: finish a sublevel, then back through the page to the header's Stories link.
    await typeShown(page);
    await tabTo(page, (f) => f.role === 'a' && f.href === '/stories', { back: true });
    await page.keyboard.press('Enter');
    await page.waitForURL(/\/stories$/);

    // Stories → story → chapter.
    await page.locator('[data-testid=story-card]').first().waitFor();
    await tabTo(page, (f) => f.name === 'Start Reading: The Tiger King', { limit: 80 });
    await page.keyboard.press('Enter');
    await page.waitForURL(/\/stories\/the-tiger-king\/$/);
    await page.locator('[data-testid=chapter-item]').first().waitFor();
    await tabTo(page, (f) => f.href === '/stories/the-tiger-king/1');
    await page.keyboard.press('Enter');
    await page.locator('[data-typing-text]').waitFor();
    expect(path(page)).toBe('/stories/the-tiger-king/1');
    expect(await focused(page)).toMatchObject({ role: 'application', name: 'Typing area' });
    await context.close();
  });

  it('on a panel, Enter on a control the keyboard moved to presses that control', async () => {
    const { page, context } = await open('/level/1');
    page.setDefaultTimeout(120_000);
    await page.locator('[data-typing-text]').waitFor();
    await typeShown(page);
    await tabTo(page, (f) => f.name === 'Try Again');
    await page.keyboard.press('Enter');
    // The same sublevel again, not the next one.
    await page.locator('[data-typing-text]').waitFor();
    expect(await page.locator('[data-stat=Sublevel]').textContent()).toBe('1/5');
    await context.close();
  });

  it('walks the progress screen: the heat map is one stop moved with the arrows, the backup a few Tabs on, the drill by Enter', async () => {
    const { page, context } = await open('/progress', { storage: { keyStats: keyStatsFixture({ runs: 40 }) } });
    page.setDefaultTimeout(120_000);
    await page.getByRole('grid', { name: /Keyboard heat map/ }).waitFor();

    const before = await tabTo(page, (f) => f.name === 'Practice weak keys');
    expect(before).toEqual([
      'a:Clavora by zerin, home',
      'a:Home',
      'a:Stories',
      'a:Your texts',
      'a:Speed test',
      'a:Progress',
      'button:Social',
      'a:ZERIN',
      'button:Layout: US QWERTY',
    ]);
    await tabTo(page, (f) => f.name === 'Accuracy', { limit: 20 });
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    // The map: one cap takes the Tab, named by its key and figures.
    expect(await focused(page)).toMatchObject({ role: 'gridcell', name: expect.stringMatching(/^` ~: /) });
    await page.keyboard.press('ArrowDown');
    expect(await focused(page)).toMatchObject({ role: 'gridcell', name: expect.stringMatching(/^Q: \d+\.\d% accurate/) });

    // Out of the map with one Tab, on to the backup in a few more.
    await page.keyboard.press('Tab');
    expect(await focused(page)).toMatchObject({ role: 'summary', name: 'Figures for every key' });
    // The sections after the map (key trend, history, calendar, tests) hold their own few stops.
    await tabTo(page, (f) => f.name === 'Back up progress', { limit: 30 });

    // Back into the map with Shift+Tab: the key selected before.
    await tabTo(page, (f) => f.role === 'gridcell', { back: true, limit: 30 });
    expect((await focused(page)).name).toMatch(/^Q: /);

    await tabTo(page, (f) => f.name === 'Practice weak keys', { back: true, limit: 20 });
    await page.keyboard.press('Enter');
    await page.locator('[data-typing-text]').waitFor();
    expect(path(page)).toBe('/practice');
    // The drill takes the keys at once: its first character (a word's) moves the cursor on.
    const chars = page.locator('[data-typing-text] > * > *');
    await page.keyboard.press((await chars.first().textContent())!);
    await expect.poll(() => chars.nth(1).getAttribute('data-current')).toBe('');
    await context.close();
  });

  it('the drawer holds the focus with its button, closes on Escape and gives the focus back', async () => {
    const { page, context } = await open('/stories', { width: 700 });
    page.setDefaultTimeout(120_000);
    await page.getByTestId('menu-button').waitFor();
    await tabTo(page, (f) => f.name === 'Open menu');
    await page.keyboard.press('Enter');
    await page.getByTestId('menu-drawer').waitFor();
    expect(await focused(page)).toMatchObject({ role: 'a', name: 'Home' });

    // Forwards through the drawer and round to its button, which closes it too.
    const stops = await tabTo(page, (f) => f.name === 'Close menu');
    expect(stops).toEqual(['a:Stories', 'a:Your texts', 'a:Speed test', 'a:Progress', 'a:zerin on GitHub', 'a:zerin on Instagram', 'a:zerin on X', 'a:zerin on YouTube', 'a:ZERIN']);
    await page.keyboard.press('Tab');
    expect(await focused(page)).toMatchObject({ name: 'Home' });

    await page.keyboard.press('Escape');
    await page.getByTestId('menu-drawer').waitFor({ state: 'detached' });
    expect(await focused(page)).toMatchObject({ role: 'button', name: 'Open menu' });
    await context.close();
  });
});
