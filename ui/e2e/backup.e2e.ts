import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { closeBrowser, open } from './harness';

afterAll(closeBrowser);

const dir = mkdtempSync(join(tmpdir(), 'clavora-backup-e2e-'));

// What a typist has after some weeks, as the stores write it (level 3 was completed first and
// practised again later, so its fields are in the order such a record has).
const STORED = {
  typingProgress: JSON.stringify({
    1: { completed: true, currentSublevel: 4, completedSublevels: 4, wpm: 38, accuracy: 96, lastCompleted: '2026-11-02T09:00:00.123Z' },
    3: { completed: false, currentSublevel: 1, completedSublevels: 4, wpm: 41, accuracy: 93, lastCompleted: '2026-11-03T09:00:00.000Z', lastUpdated: '2026-11-04T09:00:00.000Z' },
    12: { completed: false, currentSublevel: 2, completedSublevels: 2, lastUpdated: '2026-11-05T09:00:00.000Z' },
  }),
  storyProgress: JSON.stringify({
    'the tiger king': { 'chapter-1': { completed: true, currentSublevel: 0, wpm: 44, accuracy: 97, lastCompleted: '2026-11-06T09:00:00.000Z' } },
    'alice in wonderland by lewis carroll': { 'chapter-2': { completed: false, currentSublevel: 3, wpm: 39, accuracy: 95, lastCompleted: '2026-11-07T09:00:00.000Z' } },
  }),
  keyStats: JSON.stringify({
    version: 1,
    layouts: { us: { base: {}, runs: [['2026-11-06T09:00:00.000Z', 'level 1, sublevel 1', 30000, 40, 95, 100, { f: [12, 210.5, 'd'] }]], days: { '2026-11-01': [2, 60000, 200, 44, 84, 190] } } },
  }),
  effects: 'light',
};

const KEYS = ['typingProgress', 'storyProgress', 'keyStats', 'effects'];

function storedValues(page: Page): Promise<Record<string, string | null>> {
  return page.evaluate((keys) => Object.fromEntries(keys.map((k) => [k, localStorage.getItem(k)])), KEYS);
}

async function openProgress(storage?: Record<string, string>) {
  const opened = await open('/progress', storage ? { storage } : {});
  await opened.page.locator('[data-testid=backup-section]').waitFor();
  return opened;
}

/** Clicks "Back up progress" and saves the download; returns its path and text. */
async function backUp(page: Page, name: string): Promise<{ path: string; text: string; suggested: string }> {
  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: 'Back up progress' }).click();
  const d = await download;
  const path = join(dir, name);
  await d.saveAs(path);
  return { path, text: readFileSync(path, 'utf8'), suggested: d.suggestedFilename() };
}

async function choose(page: Page, path: string) {
  await page.locator('[data-testid=backup-file]').setInputFiles(path);
}

// Each case opens the page more than once and waits on downloads: more than the default on a busy machine.
describe('backing up and restoring in the page', { timeout: 180_000 }, () => {
  it('back up, clear the store, restore: the very same stored texts, shown at once', async () => {
    const { page } = await openProgress(STORED);
    const file = await backUp(page, 'full.json');
    expect(file.suggested).toMatch(/^clavora-progress-\d{4}-\d{2}-\d{2}\.json$/);
    expect(JSON.parse(file.text)).toMatchObject({ format: 'clavora-progress', version: 1, app: '0.1.0' });
    await expect.poll(() => page.getByTestId('backup-status').textContent()).toContain('handed to your browser');

    await page.evaluate(() => localStorage.clear());
    await choose(page, file.path);
    const summary = page.getByTestId('restore-summary');
    await expect.poll(() => summary.textContent()).toBe('1 level completed, 2 in progress1 chapter completed3 texts typed in the statistics');
    expect(await page.getByRole('radio', { name: 'Merge' }).isChecked()).toBe(true);
    await page.getByTestId('restore-confirm').click();
    await expect.poll(() => page.getByTestId('restore-status').textContent()).toContain('Progress restored from full.json (merged).');
    expect(await storedValues(page)).toEqual(STORED);
    // The store was empty, so there was nothing to keep first.
    expect(await page.getByTestId('restore-earlier').count()).toBe(0);

    // Without a reload: the statistics show, the effects choice is in force, and the home screen
    // shows level 1 completed.
    await expect.poll(() => page.getByTestId('total-runs').textContent()).toBe('3');
    expect(await page.evaluate(() => document.documentElement.dataset.effects)).toBe('light');
    await page.getByRole('link', { name: 'Home', exact: true }).first().click();
    const level1 = page.locator('[data-testid=level-card][data-level-id="1"] [data-testid=status]');
    await expect.poll(() => level1.textContent(), { timeout: 15_000 }).toBe('Completed');
  });

  it.each([
    ['text that is not JSON', 'broken.json', '{"format": "clavora-progress", "version": 1, ', /is not valid JSON/],
    ['a file from a newer version', 'newer.json', JSON.stringify({ format: 'clavora-progress', version: 2, savedAt: '2030-01-01T00:00:00.000Z', app: '2.0.0', data: {} }), /made by a newer Clavora \(format version 2\)/],
    ['a value the screens cannot read', 'bad-value.json', JSON.stringify({ format: 'clavora-progress', version: 1, savedAt: '2026-01-01T00:00:00.000Z', app: '0.1.0', data: { typingProgress: [1] } }), /level progress \("typingProgress"\) is a list/],
  ])('refuses %s and leaves the store as it was', async (_name, fileName, text, message) => {
    const { page } = await openProgress(STORED);
    const path = join(dir, fileName);
    writeFileSync(path, text);
    await choose(page, path);
    const status = page.getByTestId('restore-status');
    await expect.poll(() => status.textContent()).toMatch(message);
    expect(await status.textContent()).toContain(`${fileName} cannot be restored.`);
    expect(await status.textContent()).toContain('Nothing was changed.');
    expect(await page.getByTestId('restore-choice').count()).toBe(0);
    expect(await storedValues(page)).toEqual(STORED);
  });

  it('merge keeps what is better on either side, after saving what was here first', async () => {
    const { page } = await openProgress(STORED);
    const file = await backUp(page, 'older.json');
    // This computer: only level 12, further than in the file, and another effects choice.
    const level12 = { completed: false, currentSublevel: 4, completedSublevels: 4, lastUpdated: '2026-12-01T09:00:00.000Z' };
    const here = { typingProgress: JSON.stringify({ 12: level12 }), effects: 'full' };
    await page.evaluate((v) => {
      localStorage.clear();
      Object.entries(v).forEach(([k, t]) => localStorage.setItem(k, t));
    }, here);

    await choose(page, file.path);
    await page.getByTestId('restore-choice').waitFor();
    const earlier = page.waitForEvent('download');
    await page.getByTestId('restore-confirm').click();
    const saved = readFileSync(await (await earlier).path(), 'utf8');
    // The automatic backup holds the values as they were just before the restore.
    expect(JSON.parse(saved).data).toEqual({ typingProgress: { 12: level12 }, effects: 'full' });
    await expect.poll(() => page.getByTestId('restore-status').textContent()).toContain('(merged)');
    expect(await page.getByTestId('restore-earlier').textContent()).toContain('was handed to your browser');
    expect(await storedValues(page)).toEqual({
      typingProgress: JSON.stringify({ ...JSON.parse(STORED.typingProgress), 12: level12 }),
      storyProgress: STORED.storyProgress,
      keyStats: STORED.keyStats,
      effects: 'full',
    });
  });

  it('replace stores the file as it is, and the same restore again changes nothing', async () => {
    const { page } = await openProgress({ typingProgress: STORED.typingProgress });
    const file = await backUp(page, 'levels-only.json');
    await page.evaluate((s) => Object.entries(s).forEach(([k, t]) => localStorage.setItem(k, t)), STORED);

    for (const round of [1, 2]) {
      await choose(page, file.path);
      await page.getByTestId('restore-choice').waitFor();
      await page.getByRole('radio', { name: 'Replace' }).check();
      if (round === 1) {
        const earlier = page.waitForEvent('download');
        await page.getByTestId('restore-confirm').click();
        await earlier;
        await expect.poll(() => page.getByTestId('restore-status').textContent()).toContain('(replaced)');
      } else {
        await page.getByTestId('restore-confirm').click();
        await expect.poll(() => page.getByTestId('restore-status').textContent()).toContain('Nothing to change');
      }
      expect(await storedValues(page)).toEqual({ typingProgress: STORED.typingProgress, storyProgress: null, keyStats: null, effects: null });
    }
  });

  it('a file nested a hundred thousand deep is refused clearly, and the section works on', async () => {
    const { page } = await openProgress(STORED);
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const good = await backUp(page, 'before-nested.json');
    const nested = join(dir, 'nested.json');
    writeFileSync(nested, `{"format":"clavora-progress","version":1,"savedAt":"2026-01-01T00:00:00.000Z","app":"0.1.0","data":{"typingProgress":${'['.repeat(100_000)}${']'.repeat(100_000)}}}`);
    await choose(page, nested);
    const status = page.getByTestId('restore-status');
    await expect.poll(() => status.textContent()).toBe(
      'nested.json cannot be restored. This is not a Clavora backup: its values are nested more than 64 levels deep. Nothing was changed.',
    );
    expect(await page.getByRole('button', { name: 'Restore from a backup' }).isEnabled()).toBe(true);
    expect(await page.getByRole('button', { name: 'Back up progress' }).isEnabled()).toBe(true);
    expect(await storedValues(page)).toEqual(STORED);

    // The same section then restores a good file.
    await page.evaluate(() => localStorage.clear());
    await choose(page, good.path);
    await page.getByTestId('restore-choice').waitFor();
    await page.getByTestId('restore-confirm').click();
    await expect.poll(() => status.textContent()).toContain('Progress restored from before-nested.json (merged).');
    expect(await storedValues(page)).toEqual(STORED);
    expect(errors).toEqual([]);
  });

  it('entries no screen can use are named in the preview, not counted, and not restored', async () => {
    const { page } = await openProgress();
    const real = { completed: true, currentSublevel: 4, completedSublevels: 4, wpm: 38, accuracy: 96, lastCompleted: '2026-11-02T09:00:00.123Z' };
    const path = join(dir, 'hostile.json');
    // Written as text: JSON.stringify can write neither 1e309 nor a "__proto__" member.
    const levels = `{"1":${JSON.stringify(real)},"0":{"completed":true},"999":{"completed":true},"__proto__":{"completed":true},"2":{"completed":true,"accuracy":150.5},"3":{"completed":true,"wpm":1e309}}`;
    writeFileSync(path, `{"format":"clavora-progress","version":1,"savedAt":"2026-01-01T00:00:00.000Z","app":"0.1.0","data":{"typingProgress":${levels},"storyProgress":{"no such tale":{"chapter-1":{"completed":true}}}}}`);
    await choose(page, path);
    await page.getByTestId('restore-choice').waitFor();
    expect(await page.getByTestId('restore-summary').textContent()).toBe('1 level completed0 chapters completed0 texts typed in the statistics');
    expect(await page.getByTestId('restore-left-out').textContent()).toBe(
      // Members named by numbers come first, in order, as in any object read from JSON.
      '6 entries of the file cannot be used and will be left out: level 0 (there is no such level); level 2 (its "accuracy" is 150.5, not a number from 0 to 100); level 3 (its "wpm" holds a number too large to keep); level 999 (there is no such level); level "__proto__" (there is no such level); the story "no such tale" (there is no such story).',
    );
    await page.getByTestId('restore-confirm').click();
    await expect.poll(() => page.getByTestId('restore-status').textContent()).toContain('Progress restored from hostile.json (merged).');
    expect(await storedValues(page)).toEqual({ typingProgress: JSON.stringify({ 1: real }), storyProgress: '{}', keyStats: null, effects: null });
  });

  it('a file of a hundred thousand runs is read in slices, drawing its progress, and restored as the history keeps it', async () => {
    const { page } = await openProgress();
    const start = Date.parse('2020-01-01T00:00:00.000Z');
    const runs = Array.from({ length: 100_000 }, (_, i) => [new Date(start + i * 60_000).toISOString(), 'practice', 30000, 40, 95, 100]);
    const path = join(dir, 'many-runs.json');
    writeFileSync(path, JSON.stringify({ format: 'clavora-progress', version: 1, savedAt: '2026-01-01T00:00:00.000Z', app: '0.1.0', data: { keyStats: { version: 1, layouts: { us: { base: {}, runs, days: {} } } } } }));
    // Every value the progress bar is drawn with while the file is read.
    await page.evaluate(() => {
      const seen: number[] = [];
      (window as unknown as { progressSeen: number[] }).progressSeen = seen;
      new MutationObserver(() => {
        const bar = document.querySelector('[data-testid=restore-progress]');
        if (bar instanceof HTMLProgressElement) seen.push(bar.value);
      }).observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['value'] });
    });
    await choose(page, path);
    await page.getByTestId('restore-choice').waitFor({ timeout: 120_000 });
    const seen = await page.evaluate(() => (window as unknown as { progressSeen: number[] }).progressSeen);
    // The page drew between slices: the bar moved on while the file was being read.
    expect(seen.some((v) => v > 0 && v < 100)).toBe(true);
    expect(await page.getByTestId('restore-summary').textContent()).toBe('0 levels completed0 chapters completed100000 texts typed in the statistics');
    await page.getByTestId('restore-confirm').click();
    await expect.poll(() => page.getByTestId('restore-status').textContent(), { timeout: 60_000 }).toContain('Progress restored from many-runs.json (merged).');
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('keyStats')!) as { layouts: { us: { runs: unknown[]; days: Record<string, number[]> } } });
    expect(stored.layouts.us.runs).toHaveLength(5000);
    expect(Object.values(stored.layouts.us.days).reduce((n, d) => n + d[0]!, 0)).toBe(95_000);
  });
});
