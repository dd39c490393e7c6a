import { afterAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { closeBrowser, open, typeInPage } from './harness';
import { levelByParam } from '../content/lookup';

afterAll(closeBrowser);

const progress = (levels: Record<string, unknown>) => ({ typingProgress: JSON.stringify(levels) });
const inProgress = (currentSublevel: number) => ({ completed: false, currentSublevel, completedSublevels: currentSublevel });

const textOf = (level: number, index: number) => levelByParam(String(level)).sublevels[index]!.text;

/** The text the typing panel shows, as typed (no-break spaces back to spaces). */
const shownText = (page: Page) =>
  page
    .locator('[data-typing-text]')
    .evaluate((el) => [...el.children].map((c) => c.textContent).join('').replace(/\u00a0/g, ' '));

const position = (page: Page) => page.locator('[data-typing-text] [data-current]').evaluate((el) => [...el.closest('[data-typing-text]')!.querySelectorAll(':scope > * > *')].indexOf(el));
const sublevelCard = (page: Page) => page.locator('[data-stat="Sublevel"]').textContent();
const heading = (page: Page) => page.locator('[data-panel] h2').textContent();
const line = (page: Page) => page.locator('[data-panel] h2 + p').textContent();
const stored = (page: Page) => page.evaluate(() => JSON.parse(localStorage.getItem('typingProgress') ?? 'null'));

/**
 * Types the whole text on screen and waits for the completion panel: as key events in the page
 * (see typeInPage), or with `realKeys` every key as a real key press.
 */
async function typeSublevel(page: Page, expectedText?: string, realKeys = false) {
  const text = await shownText(page);
  if (expectedText !== undefined) expect(text).toBe(expectedText);
  if (realKeys) await page.keyboard.type(text);
  else await typeInPage(page, text);
  await page.locator('[data-panel]').waitFor();
}

async function resultRows(page: Page) {
  return page
    .locator('[data-results] tbody tr')
    .evaluateAll((rows) => rows.map((r) => [...r.querySelectorAll('td')].map((td) => td.textContent)));
}

async function figures(page: Page) {
  const wpm = Number(await page.locator('[data-panel] [data-figure="WPM"]').textContent());
  const accuracy = Number((await page.locator('[data-panel] [data-figure="Accuracy"]').textContent())!.replace('%', ''));
  return { wpm, accuracy };
}

const roundHalfUp = (x: number) => Math.floor(x + 0.5);

describe('level screen', () => {
  it('level 7 stored at its fourth sublevel opens there and finishes the level with two rows', async () => {
    const { page, context } = await open('/level/7', { storage: progress({ '7': inProgress(3) }) });
    expect(await sublevelCard(page)).toBe('4/5');
    // One whole sublevel of real key presses; the other tests reach their state with fewer.
    await typeSublevel(page, textOf(7, 3), true);
    expect([await heading(page), await line(page)]).toEqual(['Sublevel 4 Complete!', 'Great job! 1 more sublevel to go.']);
    expect((await stored(page))['7']).toMatchObject({ completed: false, currentSublevel: 4, completedSublevels: 4 });

    await page.keyboard.press('Enter');
    expect(await sublevelCard(page)).toBe('5/5');
    await typeSublevel(page, textOf(7, 4));
    expect([await heading(page), await line(page)]).toEqual(['Level Complete!', "Congratulations! You've completed all sublevels."]);
    const rows = await resultRows(page);
    expect(rows.map((r) => r[0])).toEqual(['1', '2']);
    const avg = await figures(page);
    expect(avg).toEqual({
      wpm: roundHalfUp(rows.reduce((s, r) => s + Number(r[1]), 0) / 2),
      accuracy: roundHalfUp(rows.reduce((s, r) => s + Number(r[2]!.replace('%', '')), 0) / 2),
    });
    const rec = (await stored(page))['7'];
    expect(rec).toMatchObject({ completed: true, currentSublevel: 4, completedSublevels: 4, wpm: avg.wpm, accuracy: avg.accuracy });
    expect(rec.lastCompleted).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    await context.close();
    // A whole sublevel of real key presses: each a round trip to the browser, slow on a busy machine.
  }, 240_000);

  it.each([
    // [stored resume index, heading, line]
    [0, 'Sublevel 1 Complete!', 'Great job! 4 more sublevels to go.'],
    [1, 'Sublevel 2 Complete!', 'Great job! 3 more sublevels to go.'],
    [3, 'Sublevel 4 Complete!', 'Great job! 1 more sublevel to go.'],
  ])('finishing sublevel index %i of a five-sublevel level says %j', async (index, title, text) => {
    const { page, context } = await open('/level/12', { storage: index ? progress({ '12': inProgress(index) }) : {} });
    await typeSublevel(page, textOf(12, index));
    expect([await heading(page), await line(page)]).toEqual([title, text]);
    await context.close();
  });

  it('a wrong key lowers the accuracy, is never typed, and Backspace takes nothing back', async () => {
    const { page, context } = await open('/level/1');
    const text = await shownText(page);
    await page.keyboard.type(text.slice(0, 3));
    await page.keyboard.press('q');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Shift');
    expect(await position(page)).toBe(3);
    await typeInPage(page, text.slice(3));
    await page.locator('[data-panel]').waitFor();
    const expected = roundHalfUp(((text.length - 1) * 100) / text.length);
    expect((await figures(page)).accuracy).toBe(expected);
    expect(await page.locator('[data-stat="Accuracy"]').textContent()).toBe(`${expected}%`);
    await context.close();
  });

  it('Escape restarts the level from its first sublevel, also over a panel', async () => {
    const { page, context } = await open('/level/7', { storage: progress({ '7': inProgress(2) }) });
    expect(await sublevelCard(page)).toBe('3/5');
    const third = await shownText(page);
    await page.keyboard.type(third.slice(0, 5));
    await page.keyboard.press('Escape');
    expect(await sublevelCard(page)).toBe('1/5');
    expect(await shownText(page)).toBe(textOf(7, 0));
    expect(await position(page)).toBe(0);
    // Restarting writes nothing.
    expect((await stored(page))['7']).toEqual(inProgress(2));

    await typeSublevel(page);
    await page.keyboard.press('Escape');
    expect(await page.locator('[data-panel]').count()).toBe(0);
    expect(await sublevelCard(page)).toBe('1/5');
    expect(await position(page)).toBe(0);
    // The finished first sublevel moved the resume point back; the maximum stays.
    expect((await stored(page))['7']).toMatchObject({ currentSublevel: 1, completedSublevels: 2 });
    await context.close();
  });

  it('Reset starts the current sublevel again with fresh figures', async () => {
    const { page, context } = await open('/level/7', { storage: progress({ '7': inProgress(2) }) });
    const third = await shownText(page);
    await page.keyboard.type(third.slice(0, 6));
    await page.keyboard.press('x');
    await page.keyboard.type(third.slice(6, 9));
    await page.getByRole('button', { name: 'Reset' }).click();
    expect(await sublevelCard(page)).toBe('3/5');
    expect(await shownText(page)).toBe(third);
    expect(await position(page)).toBe(0);
    expect(await page.locator('[data-stat="WPM"]').textContent()).toBe('0');
    expect(await page.locator('[data-stat="Accuracy"]').textContent()).toBe('100%');
    // The focus came back from the button to the typing container.
    expect(await page.evaluate(() => document.activeElement?.getAttribute('data-screen'))).toBe('LevelScreen');
    await page.keyboard.type(third.slice(0, 2));
    expect(await position(page)).toBe(2);
    await context.close();
  });

  it('Tab keeps the focus in the typing area while typing, so Enter resets nothing; a panel is reachable by Tab', async () => {
    const { page, context } = await open('/level/7', { storage: progress({ '7': inProgress(2) }) });
    const text = await shownText(page);
    await page.keyboard.type(text.slice(0, 4));
    for (const key of ['Tab', 'Tab', 'Shift+Tab', 'Tab', 'Enter']) await page.keyboard.press(key);
    expect(await page.evaluate(() => document.activeElement?.getAttribute('data-screen'))).toBe('LevelScreen');
    expect(await position(page)).toBe(4);
    await typeInPage(page, text.slice(4));
    await page.locator('[data-panel]').waitFor();
    // Past the statistics bar's button, Tab reaches the panel's buttons.
    const reached: string[] = [];
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => (document.activeElement?.closest('[data-panel]') ? document.activeElement.textContent! : '')));
    }
    expect(reached).toContain('Try Again');
    await context.close();
  });

  it('Ctrl+A types its "a" and selects no page text', async () => {
    const { page, context } = await open('/level/7');
    const selected = () => page.evaluate(() => getSelection()?.toString() ?? '');
    expect((await shownText(page)).startsWith('alfa')).toBe(true);
    await page.keyboard.press('Control+a');
    expect([await position(page), await selected()]).toEqual([1, '']);
    await page.keyboard.type('lf');
    await page.keyboard.press('Control+a');
    expect([await position(page), await selected()]).toEqual([4, '']);
    expect(await page.locator('[data-stat="Accuracy"]').textContent()).toBe('100%');
    await context.close();
  });

  it('a sublevel with more errors than characters enters the level averages below 0, shown and stored as 0 at most', async () => {
    const { page, context } = await open('/level/7', { storage: progress({ '7': inProgress(3) }) });
    await typeSublevel(page, textOf(7, 3));
    await page.keyboard.press('Enter');
    const last = textOf(7, 4);
    // 69 characters with 97 errors: -41 by the formula, so the level averages 30 (not 50).
    expect(last.length).toBe(69);
    await page.keyboard.type('q'.repeat(97));
    await typeSublevel(page, last);
    const rows = await resultRows(page);
    expect(rows.map((r) => r[2])).toEqual(['100%', '0%']);
    expect((await figures(page)).accuracy).toBe(30);
    expect((await stored(page))['7']).toMatchObject({ completed: true, accuracy: 30 });
    await context.close();
  }, 240_000);

  it('"Try Again" on the second sublevel gives a table of six rows numbered by position', async () => {
    const { page, context } = await open('/level/9');
    await typeSublevel(page, textOf(9, 0));
    await page.getByRole('button', { name: 'Next Sublevel' }).click();
    await typeSublevel(page, textOf(9, 1));
    await page.getByRole('button', { name: 'Try Again' }).click();
    expect(await sublevelCard(page)).toBe('2/5');
    await typeSublevel(page, textOf(9, 1));
    for (const index of [2, 3, 4]) {
      await page.keyboard.press('Enter');
      await typeSublevel(page, textOf(9, index));
    }
    expect(await heading(page)).toBe('Level Complete!');
    const rows = await resultRows(page);
    expect(rows.map((r) => r[0])).toEqual(['1', '2', '3', '4', '5', '6']);
    const avg = await figures(page);
    expect(avg.wpm).toBe(roundHalfUp(rows.reduce((s, r) => s + Number(r[1]), 0) / 6));
    expect(avg.accuracy).toBe(100);
    await context.close();
  });

  it.each([
    // [level, how the level panel is left, where it leads, what it then shows]
    [28, 'Enter', '/level/29', '3/10'],
    [28, 'button', '/level/29', '3/10'],
    [40, 'Enter', '/', null],
    [40, 'button', '/', null],
  ] as const)('"Next Level" on level %i by %s goes to %s', async (level, how, path, card) => {
    const total = levelByParam(String(level)).sublevels.length;
    const { page, context } = await open(`/level/${level}`, {
      storage: progress({ [level]: inProgress(total - 1), '29': inProgress(2) }),
    });
    const screen = await page.locator('[data-screen=LevelScreen]').elementHandle();
    await page.evaluate((el) => ((el as unknown as { keep: number }).keep = 1), screen);
    await typeSublevel(page, textOf(level, total - 1));
    expect(await heading(page)).toBe('Level Complete!');
    if (how === 'Enter') await page.keyboard.press('Enter');
    else await page.getByRole('button', { name: 'Next Level' }).click();
    await page.waitForFunction((p) => location.pathname === p, path);
    if (card) {
      // The router applies the move as a transition: wait for the new level to be drawn.
      await page.waitForFunction((c) => document.querySelector('[data-stat="Sublevel"]')?.textContent === c, card);
      expect(await shownText(page)).toBe(textOf(29, 2));
      expect(await page.locator('[data-panel]').count()).toBe(0);
      // The same screen took the new level.
      expect(await page.locator('[data-screen=LevelScreen]').evaluate((el) => (el as unknown as { keep?: number }).keep)).toBe(1);
    } else {
      await page.locator('[data-screen=HomeScreen]').waitFor();
    }
    await context.close();
  }, 240_000);

  it('a sublevel panel moves on by Enter and by its button alike', async () => {
    const { page, context } = await open('/level/2');
    await typeSublevel(page, textOf(2, 0));
    await page.keyboard.press('Enter');
    expect(await sublevelCard(page)).toBe('2/5');
    await typeSublevel(page, textOf(2, 1));
    await page.getByRole('button', { name: 'Next Sublevel' }).click();
    expect(await sublevelCard(page)).toBe('3/5');
    expect(await shownText(page)).toBe(textOf(2, 2));
    await context.close();
  });

  it('moving from a ten-sublevel level at its ninth to a five-sublevel level never shows more than five', async () => {
    const { page, context } = await open('/level/35', { storage: progress({ '35': inProgress(8) }) });
    expect(await sublevelCard(page)).toBe('9/10');
    await page.locator('[data-stat="Sublevel"]').evaluate((el) => {
      const seen: string[] = [];
      (window as unknown as { seen: string[] }).seen = seen;
      new MutationObserver(() => seen.push(el.textContent ?? '')).observe(el, { subtree: true, characterData: true, childList: true });
    });
    await page.evaluate(() => {
      history.pushState({}, '', '/level/6');
      dispatchEvent(new PopStateEvent('popstate'));
    });
    await page.waitForFunction(() => document.querySelector('[data-stat="Sublevel"]')?.textContent === '1/5');
    const seen = await page.evaluate(() => (window as unknown as { seen: string[] }).seen);
    expect(seen.every((v) => /^[1-5]\/5$/.test(v))).toBe(true);
    expect(await shownText(page)).toBe(textOf(6, 0));
    await context.close();
  });

  it('progress survives a reload', async () => {
    const { page, context } = await open('/level/3');
    await typeSublevel(page, textOf(3, 0));
    const rec = (await stored(page))['3'];
    expect(Object.keys(rec)).toEqual(['completed', 'currentSublevel', 'completedSublevels', 'lastUpdated']);
    expect(rec).toMatchObject({ completed: false, currentSublevel: 1, completedSublevels: 1 });
    await page.reload();
    expect(await sublevelCard(page)).toBe('2/5');
    expect(await shownText(page)).toBe(textOf(3, 1));
    await context.close();
  });

  it('an unreadable store starts at the first sublevel, is logged and stays as it was', async () => {
    const { page, context, console } = await open('/level/5', { storage: { typingProgress: '{broken' } });
    expect(await sublevelCard(page)).toBe('1/5');
    await typeSublevel(page, textOf(5, 0));
    expect(await heading(page)).toBe('Sublevel 1 Complete!');
    expect(await page.evaluate(() => localStorage.getItem('typingProgress'))).toBe('{broken');
    expect(console.some((m) => m.startsWith('Failed to load typingProgress:'))).toBe(true);
    await context.close();
  });

  it('a store that drops writes silently: the panel shows, the notice says so until dismissed', async () => {
    // As a full or read-only profile: setItem raises nothing and keeps nothing.
    const { page, context, console } = await open('/level/3', { init: 'Storage.prototype.setItem = function () {};' });
    const notice = page.getByTestId('storage-notice');
    expect(await notice.count()).toBe(0);
    await typeSublevel(page, textOf(3, 0));
    expect(await heading(page)).toBe('Sublevel 1 Complete!');
    await notice.waitFor();
    expect(await notice.textContent()).toBe('Progress cannot be saved: the last result could not be written to disk.');
    expect(console.some((m) => m.startsWith('Failed to save typingProgress:'))).toBe(true);
    await page.getByRole('button', { name: 'Dismiss' }).click();
    expect(await notice.count()).toBe(0);
    await page.keyboard.press('Enter'); // the panel goes; the next sublevel shows
    await page.locator('[data-panel]').waitFor({ state: 'detached' });
    await page.getByRole('link', { name: 'Stories', exact: true }).click();
    await page.waitForURL(/\/stories$/);
    expect(await notice.count()).toBe(0);
    await context.close();
  });

  it('draws typed, current and pending characters, the progress line and the rings', async () => {
    const { page, context } = await open('/level/7', { storage: progress({ '7': inProgress(2) }) });
    const text = textOf(7, 2);
    // Keys pressed before the screen is drawn would reach no listener.
    expect(await shownText(page)).toBe(text);
    const space = text.indexOf(' ');
    await page.keyboard.type(text.slice(0, space));
    // Read until it holds: a change of layout (a face loaded, a width) moves the characters at
    // once and the cursor in the next frame, when the painter measures again.
    const look = () => page.locator('[data-typing-text]').evaluate((el) => {
      const spans = [...el.querySelectorAll(':scope > * > *')] as HTMLElement[];
      // The text's own panel: the progress line and the cursor are drawn in it.
      const panel = el.closest('.glass')!;
      const bar = panel.querySelector('[data-progress]') as HTMLElement;
      return {
        colours: [...new Set(spans.map((s, i) => `${i < spans.findIndex((x) => x.hasAttribute('data-current')) ? 'typed' : s.hasAttribute('data-current') ? 'current' : 'pending'} ${getComputedStyle(s).color}`))],
        current: spans.find((s) => s.hasAttribute('data-current'))!.textContent,
        widths: [...new Set(spans.map((s) => s.getBoundingClientRect().width.toFixed(1)))],
        // The style's target width; the drawn width follows it over 0.2 s.
        progress: parseFloat(bar.style.width) / 100,
        // The blinking bar stands 1 px left of the current character and 0.1 em below its top.
        cursor: (() => {
          const c = spans.find((s) => s.hasAttribute('data-current'))!.getBoundingClientRect();
          const bar = panel.querySelector('.typing-cursor')!.getBoundingClientRect();
          return [Math.round(bar.left - c.left), Math.round(bar.top - c.top), Math.round(bar.width)];
        })(),
      };
    });
    await expect.poll(look).toEqual({
      colours: ['typed rgb(74, 222, 128)', 'current rgb(255, 255, 255)', 'pending rgb(107, 114, 128)'],
      current: '\u00a0',
      widths: [expect.any(String)],
      progress: expect.closeTo(space / text.length, 2),
      cursor: [-1, 4, 3],
    });
    const rings = await page.locator('[data-ring-offset]').evaluateAll((els) => els.map((e) => Number(e.getAttribute('data-ring-offset'))));
    // Speed (any), accuracy 100 % (full) and sublevel 3 of 5 (three fifths).
    expect(rings.slice(1).map((v) => Math.round(v * 10) / 10)).toEqual([0, 113.2]);
    await context.close();
  });

  it('a completed level opens on its first sublevel', async () => {
    const { page, context } = await open('/level/4', {
      storage: progress({ '4': { completed: true, currentSublevel: 4, completedSublevels: 4, wpm: 50, accuracy: 97 } }),
    });
    expect(await sublevelCard(page)).toBe('1/5');
    expect(await shownText(page)).toBe(textOf(4, 0));
    await context.close();
  });
});
