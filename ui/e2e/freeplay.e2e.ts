import type { Page } from 'playwright-core';
import { afterAll, describe, expect, it, vi } from 'vitest';
import { closeBrowser, open, typeInPage } from './harness';

afterAll(closeBrowser);
vi.setConfig({ testTimeout: 240_000 });

const stored = (page: Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);
const shownText = (page: Page) =>
  page.locator('[data-typing-text]').evaluate((el) => [...el.children].map((c) => c.textContent).join('').replace(/\u00a0/g, ' '));

// Curly quotes, an em dash, an ellipsis, a no-break space and an emoji, in sentences enough for
// three runs.
const SENTENCES = Array.from(
  { length: 12 },
  (_, i) => `\u201cSentence ${i + 1} is here,\u201d she said \u2014 it\u2019s plain\u00a0enough\u2026 and it goes on a little longer ${i % 5 === 0 ? '\u{1F600} ' : ''}now.`,
);
const PASTED = SENTENCES.join(' ');

describe('your texts', () => {
  it('prepares a pasted text, types its first run, and resumes at run 2 after leaving; level progress untouched', async () => {
    const typingProgress = JSON.stringify({ '1': { completed: false, currentSublevel: 2, completedSublevels: 2 } });
    const { page, context } = await open('/custom', { storage: { typingProgress } });
    page.setDefaultTimeout(120_000);
    try {
      await page.getByTestId('custom-source').fill(PASTED);
      const preview = page.getByTestId('custom-preview-text');
      await expect.poll(() => preview.textContent()).toContain('"Sentence 1 is here," she said - it\'s plain enough... and it goes on');
      expect(await page.getByTestId('custom-left-out').textContent()).toBe('Left out: \u{1F600} \u00d73');
      await page.getByRole('textbox', { name: 'Name' }).fill('Quotes');
      await page.getByRole('button', { name: 'Save and start typing' }).click();

      const position = page.getByTestId('custom-run-position');
      await expect.poll(() => position.textContent()).toMatch(/^Run 1 of \d+$/);
      const runs = Number(/of (\d+)/.exec((await position.textContent())!)![1]);
      expect(runs).toBeGreaterThanOrEqual(2);
      const first = await shownText(page);
      expect(first).toMatch(/^"Sentence 1 is here," she said - it's plain enough\.\.\. /);
      expect(first).toMatch(/now\.$/);
      expect(first).not.toContain('\u{1F600}');

      await typeInPage(page, first);
      await page.locator('[data-panel]').waitFor();
      await expect.poll(async () => (await stored(page, 'keyStats')) ?? '').toContain('"custom: Quotes"');

      // Away and back through the header: the text resumes at run 2.
      await page.getByRole('link', { name: 'Home', exact: true }).click();
      await page.locator('[data-screen=HomeScreen]').waitFor();
      await page.getByRole('link', { name: 'Your texts', exact: true }).click();
      const item = page.getByTestId('custom-text').filter({ hasText: 'Quotes' });
      await expect.poll(() => item.getByTestId('custom-text-run').textContent()).toBe(`Run 2 of ${runs}`);
      await item.getByRole('link', { name: /Continue/ }).click();
      await expect.poll(() => position.textContent()).toBe(`Run 2 of ${runs}`);
      const second = await shownText(page);
      expect(second).not.toBe(first);
      expect(PASTED.replace(/[\u201c\u201d]/g, '"').replace(/\u2019/g, "'")).toContain(second.slice(0, 20));

      expect(await stored(page, 'typingProgress')).toBe(typingProgress);
      expect(await stored(page, 'storyProgress')).toBeNull();
    } finally {
      await context.close();
    }
  });

  it('refuses a binary file and one over the limit, saying why', async () => {
    const { page, context } = await open('/custom');
    page.setDefaultTimeout(120_000);
    try {
      const input = page.locator('input[type=file]');
      await input.setInputFiles({ name: 'photo.txt', mimeType: 'text/plain', buffer: Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x00, 0x01]) });
      await expect.poll(() => page.getByTestId('custom-problem').textContent()).toContain('NUL bytes');
      await input.setInputFiles({ name: 'long.txt', mimeType: 'text/plain', buffer: Buffer.from('word '.repeat(10_001)) });
      await expect.poll(() => page.getByTestId('custom-problem').textContent()).toContain('at most 50,000');
      expect(await page.getByRole('button', { name: 'Save and start typing' }).isDisabled()).toBe(true);
    } finally {
      await context.close();
    }
  });
});

describe('the speed test', () => {
  it('ends by itself at 15 s of the page’s clock, shows the figures and a new best, and records the test', async () => {
    const { page, context } = await open('/test', { clock: true });
    page.setDefaultTimeout(120_000);
    try {
      await page.getByRole('button', { name: '15 s' }).click();
      await page.locator('[data-typing-text]').waitFor();
      // Time stands still from here; the test moves it.
      await page.clock.pauseAt(Date.now() + 60_000);
      const words = (await shownText(page)).split(' ').slice(0, 20).join(' ');
      await typeInPage(page, `${words} `);
      await page.keyboard.press('q');
      await expect.poll(() => page.getByTestId('test-state').getAttribute('data-started')).toBe('true');

      await page.clock.runFor(14_500);
      expect(await page.locator('[data-panel=test]').count()).toBe(0);
      await page.clock.runFor(600);
      await page.locator('[data-panel=test]').waitFor();

      // All keys pressed in the first second: correct characters over the 15 seconds.
      const chars = words.length + 1;
      expect(await page.getByTestId('test-wpm').textContent()).toBe(String(Math.floor((chars * 12000) / 15000 + 0.5)));
      expect(await page.getByTestId('test-raw').textContent()).toBe(String(Math.floor(((chars + 1) * 12000) / 15000 + 0.5)));
      expect(await page.getByTestId('test-accuracy').textContent()).toBe(`${Math.floor((chars * 100) / (chars + 1) + 0.5)}%`);
      expect(await page.getByTestId('test-consistency').textContent()).toBe('0%');
      expect(await page.getByTestId('test-best').textContent()).toContain('New best!');
      await page.getByTestId('speed-chart').waitFor();

      const results = JSON.parse((await stored(page, 'testResults'))!);
      expect(results.results).toHaveLength(1);
      expect(results.results[0]).toMatchObject({ seconds: 15, words: 'common', chars, errors: 1 });
      await page.clock.runFor(100);
      await expect.poll(async () => (await stored(page, 'keyStats')) ?? '').toContain('"test 15 s"');

      // Tab then Enter starts a new test.
      await page.keyboard.press('Tab');
      await page.keyboard.press('Enter');
      await page.locator('[data-typing-text]').waitFor();
      expect(await page.getByTestId('test-state').getAttribute('data-started')).toBe('false');
    } finally {
      await context.close();
    }
  });
});
