import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { closeBrowser, open } from './harness';
import { keyStatsFixture } from './fixtures/keyStatsFixture.mjs';

afterAll(closeBrowser);

const dir = mkdtempSync(join(tmpdir(), 'clavora-charts-e2e-'));

type StoredRun = [string, string, number, number, number, number, Record<string, unknown>?];

const storedRuns = (text: string): StoredRun[] => (JSON.parse(text) as { layouts: { us: { runs: StoredRun[] } } }).layouts.us.runs;

const activeData = (page: Page, name: string) => page.evaluate((n) => document.activeElement?.getAttribute(n) ?? null, name);

// A computer with a completed level, one story's chapter under way and 11 runs.
const HERE = {
  typingProgress: JSON.stringify({ 3: { completed: true, currentSublevel: 4, completedSublevels: 4, wpm: 41, accuracy: 97, lastCompleted: '2026-12-01T10:00:00.000Z' } }),
  storyProgress: JSON.stringify({ 'the tiger king': { 'chapter-1': { completed: false, currentSublevel: 2, wpm: 39, accuracy: 95, lastCompleted: '2026-12-02T09:00:00.000Z' } } }),
  keyStats: JSON.stringify({
    version: 1,
    layouts: {
      us: {
        base: {},
        runs: Array.from({ length: 11 }, (_, i) => [`2026-12-0${1 + (i % 3)}T1${i % 10}:00:00.000Z`, 'practice', 30000, 40 + i, 95, 100]).sort((a, b) =>
          (a[0] as string) < (b[0] as string) ? -1 : 1,
        ),
        days: {},
      },
    },
  }),
};

describe('progress charts', { timeout: 180_000 }, () => {
  it('a chart is read point by point with the keyboard: value, date and place, shown and announced', async () => {
    const keyStats = keyStatsFixture({ runs: 30, everyMinutes: 600 });
    const runs = storedRuns(keyStats);
    const { page, context } = await open('/progress', { storage: { keyStats } });
    const chart = page.getByTestId('chart-run-speed');
    const plot = chart.locator('[data-chart]');
    await plot.waitFor();
    const announced = chart.getByTestId('chart-announcement');
    const tooltip = chart.getByTestId('chart-tooltip');
    expect(await tooltip.count()).toBe(0);

    // The focus lands on the latest run.
    await plot.focus();
    const last = runs.at(-1)!;
    await expect.poll(() => announced.textContent()).toMatch(new RegExp(`^Speed ${last[3]} WPM, Average of 10 \\d+ WPM; \\w{3} \\d+, \\d{4}, .*; ${last[1]}$`));
    expect(await plot.getAttribute('data-active')).toBe(String(runs.length - 1));
    expect(await tooltip.textContent()).toContain(`${last[3]} WPM`);
    expect(await tooltip.textContent()).toContain(last[1]);

    // Back one, then to the first: each time the tooltip follows.
    await page.keyboard.press('ArrowLeft');
    const before = runs.at(-2)!;
    await expect.poll(() => announced.textContent()).toContain(`Speed ${before[3]} WPM`);
    expect(await announced.textContent()).toContain(before[1]);
    expect(await tooltip.textContent()).toContain(before[1]);
    await page.keyboard.press('Home');
    await expect.poll(() => plot.getAttribute('data-active')).toBe('0');
    expect(await announced.textContent()).toContain(runs[0]![1]);
    const date = new Date(runs[0]![0]).toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric' });
    expect(await announced.textContent()).toContain(date);

    // Leaving the chart hides the tooltip and silences the region.
    await page.keyboard.press('Tab');
    await expect.poll(() => tooltip.count()).toBe(0);
    expect(await announced.textContent()).toBe('');

    // The pointer shows the same tooltip.
    const box = (await plot.boundingBox())!;
    await page.mouse.move(box.x + box.width * 0.6, box.y + box.height * 0.5);
    await expect.poll(() => tooltip.count()).toBe(1);
    expect(await tooltip.textContent()).toMatch(/\d+ WPM/);

    // Drills only: the one place a drill has.
    await page.getByTestId('history-filters').getByRole('button', { name: 'Drills' }).click();
    expect(await page.getByTestId('history-filters').getByRole('button', { name: 'Drills' }).getAttribute('aria-pressed')).toBe('true');
    await expect.poll(() => page.getByTestId('history-none').textContent()).toBe('No drill texts yet.');
    await page.getByTestId('history-filters').getByRole('button', { name: 'Stories' }).click();
    const stories = runs.filter((r) => r[1].includes(', chapter '));
    await expect.poll(() => page.getByTestId('history-runs').locator('h3').textContent()).toBe(`Per text (last ${stories.length} texts)`);
    await page.getByTestId('chart-run-speed').locator('[data-chart]').focus();
    await expect.poll(() => page.getByTestId('chart-run-speed').getByTestId('chart-announcement').textContent()).toContain(stories.at(-1)![1]);
    await context.close();
  });

  it('the calendar is one Tab stop whose days the arrow keys walk, each with its figures', async () => {
    const { page, context } = await open('/progress', { storage: { keyStats: keyStatsFixture({ runs: 60, everyMinutes: 600 }) } });
    const grid = page.getByRole('grid', { name: 'Practice calendar of the past year' });
    await grid.waitFor();
    expect(await grid.locator('[tabindex="0"]').count()).toBe(1);
    await grid.locator('[tabindex="0"]').focus();
    const today = await activeData(page, 'data-day');
    expect(today).toBe(await page.evaluate(() => {
      const d = new Date();
      return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    }));
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toMatch(/^\w+day, \w+ \d+, \d{4}: .*texts?, mean \d+ WPM, [\d.]+%$/);

    await page.keyboard.press('ArrowLeft');
    const weekBefore = await activeData(page, 'data-day');
    expect(Date.parse(today!) - Date.parse(weekBefore!)).toBe(7 * 86_400_000);
    expect(await page.getByTestId('calendar-detail').textContent()).toBe(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')));
    await page.keyboard.press('ArrowUp');
    const dayBefore = await activeData(page, 'data-day');
    // Monday has no day above it.
    if (new Date(`${weekBefore}T12:00:00Z`).getUTCDay() !== 1) expect(Date.parse(weekBefore!) - Date.parse(dayBefore!)).toBe(86_400_000);
    // Still one Tab stop, now on the day reached.
    expect(await grid.locator('[tabindex="0"]').getAttribute('data-day')).toBe(dayBefore);
    await page.keyboard.press('Control+End');
    expect(await activeData(page, 'data-day')).toBe(today);
    expect(await page.getByTestId('longest-streak').textContent()).toMatch(/^\d+ days?$/);
    await context.close();
  });

  it('a key chosen in the panel shows its time per press and accuracy over its runs, with the target', async () => {
    const keyStats = keyStatsFixture({ runs: 40, everyMinutes: 600 });
    const [, where, , , , , keys] = storedRuns(keyStats).at(-1)!;
    const [hits, ms, subs = ''] = keys!.q as [number, number, string?];
    const { page, context } = await open('/progress', { storage: { keyStats } });
    const panel = page.getByTestId('key-trend');
    await panel.waitFor();
    await page.getByTestId('key-trend-select').selectOption('q');
    await expect.poll(() => page.getByTestId('key-trend-summary').textContent()).toMatch(/^Q in its last 40 texts: latest \d+ ms per press \(\d+ WPM equivalent\)/);
    expect(await panel.getByText(/Your median over all keys: \d+ ms/).count()).toBe(1);
    await page.getByTestId('key-goal').fill('60');
    await panel.getByRole('button', { name: 'Set goal' }).click();
    await expect.poll(() => panel.getByText('Your goal: 200 ms (60 WPM)').count()).toBe(1);
    expect(await page.evaluate(() => localStorage.getItem('keyGoal'))).toBe('60');
    await page.getByTestId('chart-key-speed').locator('[data-chart]').focus();
    // The latest run first: its own time, place and presses.
    const announced = page.getByTestId('chart-key-speed').getByTestId('chart-announcement');
    await expect.poll(() => announced.textContent()).toMatch(/^Time per press \d+ ms, Average of 10 \d+ ms; \w{3} \d+, \d{4}, [^;]+; /);
    expect(await announced.textContent()).toContain(`Time per press ${ms} ms, Average of 10 `);
    expect(await announced.textContent()).toContain(`; ${where}; ${hits + subs.length} presses, ${subs.length} missed`);
    await context.close();
  });
});

describe('replace and reset ask first, showing what is at stake', { timeout: 180_000 }, () => {
  const values = (page: Page) =>
    page.evaluate(() => Object.fromEntries(['typingProgress', 'storyProgress', 'keyStats'].map((k) => [k, localStorage.getItem(k)])));

  it('Replace shows this computer beside the file before it acts, and names what it replaces', async () => {
    const path = join(dir, 'runs-only.json');
    const start = Date.parse('2026-10-01T08:00:00.000Z');
    const runs = Array.from({ length: 400 }, (_, i) => [new Date(start + i * 3_600_000).toISOString(), 'practice', 30000, 40, 95, 100]);
    writeFileSync(path, JSON.stringify({ format: 'clavora-progress', version: 1, savedAt: '2026-12-01T00:00:00.000Z', app: '0.1.0', data: { keyStats: { version: 1, layouts: { us: { base: {}, runs, days: {} } } } } }));
    const { page, context } = await open('/progress', { storage: HERE });
    await page.getByTestId('backup-file').setInputFiles(path);
    await page.getByTestId('restore-choice').waitFor();
    // Merge stays the default, and needs no table.
    expect(await page.getByRole('radio', { name: 'Merge' }).isChecked()).toBe(true);
    expect(await page.getByTestId('replace-counts').count()).toBe(0);
    expect(await page.getByTestId('restore-confirm').textContent()).toBe('Merge');

    await page.getByRole('radio', { name: 'Replace' }).check();
    const table = page.getByTestId('replace-counts');
    await table.waitFor();
    const rows = await table.locator('tbody tr').evaluateAll((trs) => trs.map((tr) => [...tr.children].map((c) => c.textContent)));
    expect(rows).toEqual([
      ['Levels started', '1', '0'],
      ['Levels completed', '1', '0'],
      ['Stories started', '1', '0'],
      ['Chapters completed', '0', '0'],
      ['Runs', '11', '400'],
      ['Days practiced', expect.stringMatching(/^[34]$/), expect.stringMatching(/^1[78]$/)],
    ]);
    expect(await page.getByTestId('restore-confirm').textContent()).toBe('Replace 1 level, 1 story, 11 runs');
    expect(await values(page)).toEqual(HERE);

    const earlier = page.waitForEvent('download');
    await page.getByRole('button', { name: 'Replace 1 level, 1 story, 11 runs' }).click();
    const saved = JSON.parse(readFileSync(await (await earlier).path(), 'utf8')) as { data: Record<string, unknown> };
    expect(JSON.stringify(saved.data.typingProgress)).toBe(HERE.typingProgress);
    await expect.poll(() => page.getByTestId('restore-status').textContent()).toContain('(replaced)');
    const after = await values(page);
    expect([after.typingProgress, after.storyProgress, storedRuns(after.keyStats!).length]).toEqual([null, null, 400]);
    await context.close();
  });

  it('Reset statistics asks, saves a backup first, and clears the layout only', async () => {
    const { page, context } = await open('/progress', { storage: HERE });
    await page.getByTestId('reset-start').click();
    const confirm = page.getByTestId('reset-confirm');
    expect(await confirm.textContent()).toBe('Reset 11 runs');
    // Cancel leaves everything.
    await page.getByTestId('reset-statistics').getByRole('button', { name: 'Cancel' }).click();
    expect(await confirm.count()).toBe(0);
    expect(await values(page)).toEqual(HERE);

    await page.getByTestId('reset-start').click();
    const earlier = page.waitForEvent('download');
    await page.getByTestId('reset-confirm').click();
    const saved = JSON.parse(readFileSync(await (await earlier).path(), 'utf8')) as { data: Record<string, unknown> };
    expect(JSON.stringify(saved.data.keyStats)).toBe(HERE.keyStats);
    await expect.poll(() => page.getByTestId('reset-status').textContent()).toBe('The statistics of the US QWERTY layout were reset.');
    expect(await values(page)).toEqual({ typingProgress: HERE.typingProgress, storyProgress: HERE.storyProgress, keyStats: '{"version":1,"layouts":{}}' });
    // The screen shows the statistics gone at once.
    await page.getByTestId('progress-empty').waitFor();
    await context.close();
  });
});
