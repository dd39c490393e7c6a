import { afterAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { closeBrowser, open, typeInPage } from './harness';

afterAll(closeBrowser);

const shownText = (page: Page) =>
  page
    .locator('[data-typing-text]')
    .evaluate((el) => [...el.children].map((c) => c.textContent).join('').replace(/\u00a0/g, ' '));

const storedRuns = async (page: Page, count: number): Promise<unknown[][]> => {
  await page.waitForFunction((n) => (JSON.parse(localStorage.getItem('keyStats') ?? 'null')?.layouts?.us?.runs?.length ?? 0) >= n, count);
  return page.evaluate(() => JSON.parse(localStorage.getItem('keyStats')!).layouts.us.runs);
};

/** The letter pair inside words that `text` holds most often. */
function commonestPair(text: string): string {
  const counts = new Map<string, number>();
  for (const word of text.split(' ')) for (let i = 1; i < word.length; i++) counts.set(word.slice(i - 1, i + 1), (counts.get(word.slice(i - 1, i + 1)) ?? 0) + 1);
  return [...counts].sort((a, b) => b[1] - a[1])[0]![0];
}

/**
 * Types `text` as key events in the page, holding back `ms` before the second letter of every
 * `pair` inside a word; the last character as a real key.
 */
async function typeWithSlowPair(page: Page, text: string, pair: string, ms: number): Promise<void> {
  await page.evaluate(
    async ({ t, p, wait }) => {
      for (let i = 0; i < t.length; i++) {
        if (i > 0 && t[i - 1]! + t[i]! === p) await new Promise((r) => setTimeout(r, wait));
        dispatchEvent(new KeyboardEvent('keydown', { key: t[i]!, bubbles: true, cancelable: true }));
        dispatchEvent(new KeyboardEvent('keyup', { key: t[i]!, bubbles: true }));
      }
    },
    { t: text.slice(0, -1), p: pair, wait: ms },
  );
  await page.keyboard.type(text.slice(-1));
}

/** A stored value whose per-key base makes `weak` the weakest key by far. */
function storeWithWeakKey(weak: string): string {
  const base: Record<string, unknown> = {};
  for (const k of 'asdfjkl') base[k] = { hits: 400, misses: 4, ema: 150, best: 140, subs: { x: 4 } };
  base[weak] = { hits: 60, misses: 20, ema: 420, best: 400, subs: { l: 20 } };
  const run = [new Date(Date.now() - 3600_000).toISOString(), 'level 4, sublevel 1', 60000, 30, 90, 300];
  return JSON.stringify({ version: 1, layouts: { us: { base, runs: [run], days: {} } } });
}

describe('know your keys', () => {
  it('a run with a deliberately slow pair puts that pair first, and its drill holds it', async () => {
    const { page, context } = await open('/practice');
    await page.locator('[data-typing-text]').waitFor();
    const text = await shownText(page);
    const pair = commonestPair(text);
    await typeWithSlowPair(page, text, pair, 250);
    await page.locator('[data-panel]').waitFor();
    await storedRuns(page, 1);

    await page.getByRole('link', { name: 'Back to progress' }).first().click();
    const rows = page.getByTestId('slowest-pairs').locator('li');
    await rows.first().waitFor();
    expect(await rows.first().getAttribute('data-pair')).toBe(pair);
    const button = rows.first().getByRole('button');
    expect(await button.getAttribute('aria-pressed')).toBe('false');
    await button.click();
    expect(await button.getAttribute('aria-pressed')).toBe('true');

    await page.getByRole('link', { name: 'Practice slow pairs' }).click();
    await page.locator('[data-screen="PracticeScreen"] [data-typing-text]').waitFor();
    expect(await page.getByTestId('drill-focus').textContent()).toMatch(new RegExp(`^Focus pair: ${pair.toUpperCase()}`));
    for (const w of (await shownText(page)).split(' ')) expect(w).toContain(pair);
    await context.close();
  }, 180_000);

  it('with ; first in the list the drill puts ; after words, says how ; did, and the next drill follows the list', async () => {
    const { page, context } = await open('/practice', { storage: { keyStats: storeWithWeakKey(';') } });
    await page.locator('[data-screen="PracticeScreen"] [data-typing-text]').waitFor();
    expect(await page.getByTestId('drill-focus').textContent()).toMatch(/^Focus key: ;/);
    expect(await page.locator('[data-marked="true"]').getAttribute('data-key')).toBe(';');
    const text = await shownText(page);
    for (const token of text.split(' ')) expect(token).toMatch(/^[a-z]+;$/);

    await typeInPage(page, text);
    const panel = page.locator('[data-panel]');
    await panel.waitFor();
    // Before: 20 misses in 80 presses, 420 ms; this drill: no misses.
    expect(await panel.textContent()).toMatch(/; — misses per 100 presses 25 → 0(, time per press 420 → \d+ ms)? \(before → this drill\)\./);
    await storedRuns(page, 2);
    await page.getByRole('button', { name: 'Next Drill' }).click();
    await page.locator('[data-typing-text]').waitFor();
    // The ring counts the drills since the screen opened.
    expect(await page.locator('[data-stat="Drill"]').textContent()).toBe('2/5');
    await context.close();
  }, 180_000);

  it('the drill speaks as the other typing screens do: the next word, each wrong key, and its result with the panel', async () => {
    const { page, context } = await open('/practice', { storage: { keyStats: storeWithWeakKey(';') } });
    await page.locator('[data-screen="PracticeScreen"] [data-typing-text]').waitFor();
    const said = () => page.locator('[data-announcer]').textContent();
    const text = await shownText(page);
    await expect.poll(said).toBe(`Next word: ${text.split(' ')[0]}`);
    expect(await page.getByRole('application', { name: 'Typing area' }).getAttribute('aria-describedby')).toBeTruthy();
    await page.keyboard.press('0');
    await expect.poll(said).toMatch(new RegExp(`^Wrong key\\. Type ${text[0]}`));

    await typeInPage(page, text);
    await page.locator('[data-panel]').waitFor();
    await expect.poll(said).toMatch(/^Drill complete! ; — misses per 100 presses 25 → [\d.]+.* \(before → this drill\)\. \d+ WPM, .* Press Enter for Next drill\./);
    await context.close();
  }, 180_000);

  it('a forgotten Shift shows as "Shift missed", not as the key hit instead', async () => {
    const { page, context } = await open('/level/29');
    await page.locator('[data-typing-text]').waitFor();
    const text = await shownText(page);
    // Every capital first typed without Shift, then right.
    const typed = text[0] + [...text.slice(1)].map((c) => (c !== c.toLowerCase() ? c.toLowerCase() + c : c)).join('');
    await typeInPage(page, typed);
    await page.locator('[data-panel]').waitFor();
    await storedRuns(page, 1);

    await page.locator('header nav').getByRole('link', { name: 'Progress', exact: true }).click();
    const list = page.getByTestId('weakest-keys');
    await list.waitFor();
    // Only capitals were missed, each by its own letter: no key was hit instead, Shift was missed.
    expect(await list.getByTestId('hit-instead').allTextContents()).toEqual(expect.arrayContaining(['nothing yet']));
    for (const t of await list.getByTestId('hit-instead').allTextContents()) expect(t).toBe('nothing yet');
    // Which keys rank weakest also weighs their speed, which a loaded machine blurs: whatever slip
    // the list shows is a missed Shift.
    for (const t of await list.getByTestId('shift-slips').allTextContents()) expect(t).toMatch(/^Shift missed ×\d+$/);

    // The heat map says it too, for the letter most often capitalised among those with enough presses.
    const letters = [...'abcdefghijklmnopqrstuvwxyz'].filter((l) => [...text].filter((c) => c.toLowerCase() === l).length >= 20);
    const capitals = (l: string) => [...text.slice(1)].filter((c) => c === l.toUpperCase()).length;
    const letter = letters.sort((a, b) => capitals(b) - capitals(a))[0]!;
    await page.locator(`[data-heat-map] [data-key="${letter}"]`).focus();
    const detail = await page.getByTestId('heat-detail').textContent();
    expect(detail).toMatch(new RegExp(`^${letter.toUpperCase()}: .*Shift missed ×${capitals(letter)}$`));
    expect(detail).not.toContain('hit instead');
    await context.close();
  }, 180_000);
});

describe('the statistics in a script of their own', () => {
  it('when it cannot be loaded, a finished sublevel still keeps its level progress, a notice says so, and its statistics are saved once it loads', async () => {
    const { page, context } = await open('/');
    // The statistics' script, and the one it is part of, refused as a damaged install would, from
    // a page load on.
    const statisticsScript = /\/assets\/(statisticsPart|keyStatsStore)-[^/]+\.js$/;
    await context.route(statisticsScript, (route) => route.abort('failed'));
    await page.goto(new URL('level/1', page.url()).toString());
    await page.locator('[data-typing-text]').waitFor();
    await typeInPage(page, await shownText(page));
    await page.locator('[data-panel]').waitFor();

    const notice = page.getByTestId('storage-notice');
    await notice.waitFor();
    expect(await notice.textContent()).toMatch(
      /^Statistics not saved yet: the part of Clavora that records them could not be loaded \(.+\)\. Your level and story progress is saved; this run’s statistics wait and are saved after your next run\.$/,
    );
    expect(await page.evaluate(() => JSON.parse(localStorage.getItem('typingProgress') ?? 'null')?.['1'])).toMatchObject({ currentSublevel: 1, completedSublevels: 1 });
    expect(await page.evaluate(() => localStorage.getItem('keyStats'))).toBeNull();

    await context.unroute(statisticsScript);
    await page.keyboard.press('Enter');
    await page.locator('[data-typing-text]').waitFor();
    await typeInPage(page, await shownText(page));
    await page.locator('[data-panel]').waitFor();
    const runs = await storedRuns(page, 2);
    expect(runs.map((r) => r[1])).toEqual(['level 1, sublevel 1', 'level 1, sublevel 2']);
    await notice.waitFor({ state: 'detached' });
    await context.close();
  }, 180_000);
});
