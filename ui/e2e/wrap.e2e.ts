import { afterAll, describe, expect, it } from 'vitest';
import { closeBrowser, open } from './harness';

afterAll(closeBrowser);

/**
 * The words of the shown typing text that start on one line and end on another, found from the
 * characters' own boxes (a range over each), whatever elements hold them.
 */
function splitWords(): { words: number; split: string[] } {
  const el = document.querySelector('[data-typing-text]')!;
  const tops: number[] = [];
  let text = '';
  const range = document.createRange();
  const walk = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  for (let n = walk.nextNode() as Text | null; n; n = walk.nextNode() as Text | null) {
    for (let k = 0; k < n.data.length; k++) {
      range.setStart(n, k);
      range.setEnd(n, k + 1);
      tops.push(range.getBoundingClientRect().top);
      text += n.data[k] === '\u00a0' ? ' ' : n.data[k];
    }
  }
  const split: string[] = [];
  let words = 0;
  for (const m of text.matchAll(/\S+/g)) {
    words++;
    // Within a pixel: the lines are a whole line height apart.
    if (Math.abs(tops[m.index]! - tops[m.index + m[0].length - 1]!) > 1) split.push(m[0]);
  }
  return { words, split };
}

describe('the typing text wraps between words', () => {
  it.each([
    ['/test', 1200, 800, 'full'],
    ['/test', 800, 600, 'light'],
    ['/practice', 800, 600, 'full'],
    ['/practice', 1200, 800, 'light'],
    // Prose with punctuation, numbers and long words.
    ['/level/40', 800, 600, 'light'],
    ['/level/40', 1200, 800, 'full'],
  ] as const)('%s at %ix%i with %s effects: no word is split across two lines', async (path, width, height, effects) => {
    const { page, context } = await open(path, { width, height, storage: { effects } });
    await page.locator('[data-typing-text]').waitFor();
    // Once the text's face has arrived: the fallback face would wrap elsewhere.
    await page.evaluate(() => document.fonts.ready);
    const shown = await page.evaluate(splitWords);
    // Enough words for several lines, so that a break inside a word would have had its chances.
    expect(shown.words).toBeGreaterThan(60);
    expect(shown.split).toEqual([]);
    await context.close();
  });
});
