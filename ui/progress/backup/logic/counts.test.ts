import { describe, expect, it } from 'vitest';
import { countRows, progressCounts, replaceLabel } from './counts';
import { withoutLayout, layoutRuns } from './resetStatistics';
import { dayKey, validateKeyStats } from '../../../practice/logic/keyStats';

const utc = (ms: number) => dayKey(ms, 0);
const runs = (n: number, day = '2026-12-16') => Array.from({ length: n }, (_, i) => [`${day}T10:${String(i).padStart(2, '0')}:00.000Z`, 'practice', 1000, 40, 95, 10]);

describe('counts before a restore', () => {
  it('this computer: a completed level, a story begun, 11 runs over two days', () => {
    const here = progressCounts(
      {
        typingProgress: { 3: { completed: true, currentSublevel: 4 } },
        storyProgress: { gemma: { 'chapter-1': { completed: false, currentSegment: 2 } }, empty: {} },
        keyStats: { version: 1, layouts: { us: { base: {}, runs: runs(10), days: { '2026-11-01': [1, 1, 1, 1, 1, 1] } } } },
      },
      utc,
    );
    expect(here).toEqual({ levels: 1, levelsCompleted: 1, stories: 1, chaptersCompleted: 0, runs: 11, days: 2 });
    expect(replaceLabel(here)).toBe('Replace 1 level, 1 story, 11 runs');
  });

  it('a file of 400 runs and nothing else, and an empty computer', () => {
    const stats = validateKeyStats({ version: 1, layouts: { us: { base: {}, runs: runs(40), days: { '2026-10-01': [360, 1, 1, 1, 1, 1] } } } });
    if (!stats.ok) throw stats.error;
    const file = progressCounts({}, utc, stats.stats);
    expect(file).toEqual({ levels: 0, levelsCompleted: 0, stories: 0, chaptersCompleted: 0, runs: 400, days: 2 });
    expect(replaceLabel(progressCounts({}, utc))).toBe('Replace');
    expect(replaceLabel({ ...file, levels: 2, stories: 3, runs: 1200 })).toBe('Replace 2 levels, 3 stories, 1,200 runs');
    expect(countRows(progressCounts({}, utc), file).find((r) => r.label === 'Runs')).toEqual({ label: 'Runs', here: '0', file: '400' });
  });

  it('statistics the reader refuses count no runs', () => {
    expect(progressCounts({ keyStats: { version: 2 } }, utc).runs).toBe(0);
  });
});

describe('resetting one layout', () => {
  it('drops that layout only', () => {
    const gb = { base: {}, runs: [], days: { '2026-01-01': { runs: 2, ms: 1, chars: 1, bestWpm: 1, wpmSum: 1, accSum: 1 } } };
    const us = { base: {}, runs: [{ at: '2026-01-02T00:00:00.000Z', where: 'practice', ms: 1, wpm: 1, acc: 1, chars: 1 }], days: gb.days };
    const stats = { version: 1 as const, layouts: { us, gb } };
    expect(withoutLayout(stats, 'us')).toEqual({ version: 1, layouts: { gb } });
    expect(stats.layouts.us).toBe(us);
    expect([layoutRuns(stats, 'us'), layoutRuns(stats, 'gb'), layoutRuns(stats, 'de')]).toEqual([3, 2, 0]);
  });
});
