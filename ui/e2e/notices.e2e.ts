import { afterAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { closeBrowser, open } from './harness';

afterAll(closeBrowser);

// What the desktop shell sets before the page's own scripts run.
const shell = (info: Record<string, unknown>) =>
  `window.clavoraShell = Object.freeze(${JSON.stringify({ dataFolder: '/home/ann/.local/share/org.zerin.clavora', storageProblem: null, ...info })});`;

const notices = (page: Page) => page.getByTestId('storage-notice');

/** Where the first notice stands against the header and the window. */
const placement = (page: Page) =>
  page.evaluate(() => {
    const notice = document.querySelector('[data-testid=storage-notice]')!.getBoundingClientRect();
    const header = document.querySelector('header')!.getBoundingClientRect();
    return { scrolled: window.scrollY, top: notice.top, bottom: notice.bottom, headerBottom: header.bottom, height: window.innerHeight };
  });

function expectInViewBelowHeader(p: Awaited<ReturnType<typeof placement>>) {
  expect(p.top).toBeGreaterThanOrEqual(p.headerBottom - 1);
  expect(p.top).toBeLessThan(p.headerBottom + 40);
  expect(p.bottom).toBeLessThanOrEqual(p.height);
}

describe('storage notices', { timeout: 120_000 }, () => {
  it('stay in view below the header on the chapter screen while its text scrolls, and after going home', async () => {
    const { page, context } = await open('/stories/the-wind-in-the-willows-by-kenneth-grahame/1', {
      width: 1200,
      height: 700,
      init: shell({ storageProblem: 'the disk is full (No space left on device)' }),
    });
    await page.locator('[data-screen=ChapterScreen] [data-typing-text]').waitFor();
    await notices(page).waitFor();
    // Typing moves the cursor down the text, and the screen scrolls to keep it in the middle.
    const text = await page.locator('[data-typing-text]').evaluate((el) => [...el.children].map((c) => c.textContent).join('').replace(/\u00a0/g, ' '));
    await page.evaluate((keys) => {
      for (const key of keys) dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
    }, text.slice(0, 420));
    await page.waitForFunction(() => window.scrollY > 100);
    const typed = await placement(page);
    expect(typed.scrolled).toBeGreaterThan(100);
    expectInViewBelowHeader(typed);

    await page.getByRole('link', { name: 'Home', exact: true }).first().click();
    await page.waitForURL((url) => url.pathname === '/');
    expectInViewBelowHeader(await placement(page));
    expect(await notices(page).textContent()).toContain('Progress cannot be saved: the disk is full (No space left on device).');
    await context.close();
  });

  it('follow what the shell says about the disk while the page runs', async () => {
    const { page, context } = await open('/', { init: shell({ storageOff: true, lowDiskFree: 12 * 1024 }) });
    await notices(page).waitFor();
    expect(await notices(page).allTextContents()).toEqual([
      'The disk is almost full: only 12 KB free. Your progress is safe on disk, but it cannot be shown or saved until space is freed. Free some space, then close and reopen Clavora.Folder: /home/ann/.local/share/org.zerin.clavora',
    ]);
    const tell = (info: Record<string, unknown>) =>
      page.evaluate((script) => {
        new Function(script)();
        window.dispatchEvent(new Event('clavora-shell'));
      }, shell(info));
    await tell({ storageOff: true, lowDiskFree: null });
    await page.getByText('Space is free again:').waitFor();
    await tell({ lowDiskFree: null, restoredFrom: '2026-12-16T22:39:00Z' });
    await page.getByText(/^Progress was restored from the copy of \d+ December 2026, \d\d:\d\d\.$/).waitFor();
    expect(await notices(page).count()).toBe(1);
    await context.close();
  });

  it('offer to keep damaged stored progress aside and start afresh', async () => {
    const { page, context } = await open('/stories', { storage: { storyProgress: 'null', 'storyProgress.unreadable': '7' } });
    await notices(page).waitFor();
    expect(await notices(page).textContent()).toMatch(
      /^Progress cannot be saved: the saved progress \("storyProgress"\) is damaged: it holds null, not an object\.Keep the damaged text aside/,
    );
    await page.getByRole('button', { name: /Keep the damaged text aside/ }).click();
    await notices(page).waitFor({ state: 'detached' });
    expect(
      await page.evaluate(() => ['storyProgress', 'storyProgress.unreadable', 'storyProgress.unreadable.2'].map((k) => localStorage.getItem(k))),
    ).toEqual(['{}', '7', 'null']);
    await context.close();
  });

  it('say that unreadable statistics were kept aside, on any screen, before a run replaces them', async () => {
    const { page, context } = await open('/', { storage: { keyStats: '{"version":1,"layouts":{"us":' } });
    await notices(page).waitFor();
    expect(await notices(page).textContent()).toBe(
      'Statistics could not be read: the saved statistics ("keyStats") are damaged: the text is not valid JSON. They are kept unchanged as “keyStats.unreadable”, and your next run starts new statistics.',
    );
    expect(await page.evaluate(() => ['keyStats', 'keyStats.unreadable'].map((k) => localStorage.getItem(k)))).toEqual([
      '{"version":1,"layouts":{"us":',
      '{"version":1,"layouts":{"us":',
    ]);
    await context.close();
  });
});
