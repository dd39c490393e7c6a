import { describe, expect, it } from 'vitest';
import { calendar, dayTotals, daySeries, longestStreak, movingAverage, windowMean, runSeries, shiftDay, totals } from './history';
import { dayKey, type LayoutStats, type RunRecord } from '../../practice/logic/keyStats';

const run = (at: string, wpm = 40, ms = 60_000): RunRecord => ({ at, where: 'practice', ms, wpm, acc: 95, chars: 200 });

describe('history', () => {
  it('moving average over a window, shorter at the start', () => {
    expect(movingAverage([10, 20, 30, 40], 2)).toEqual([10, 15, 25, 35]);
    expect(windowMean([10, null, 30, null, null, null], 3)).toEqual([10, 10, 20, 30, 30, null]);
    expect(runSeries([run('2026-01-01T00:00:00.000Z', 10), run('2026-01-02T00:00:00.000Z', 30)], 1).wpm).toEqual([30]);
  });

  it('days are local: a run late in the evening west of UTC counts on its local day', () => {
    const layout: LayoutStats = {
      base: {},
      runs: [run('2026-12-17T03:00:00.000Z'), run('2026-12-17T12:00:00.000Z')],
      days: { '2026-12-10': { runs: 2, ms: 120_000, chars: 10, bestWpm: 80, wpmSum: 100, accSum: 190 } },
    };
    const west = dayTotals(layout, (ms) => dayKey(ms, -300));
    expect([...west.keys()].sort()).toEqual(['2026-12-10', '2026-12-16', '2026-12-17']);
    const east = dayTotals(layout, (ms) => dayKey(ms, 60));
    expect(east.get('2026-12-17')!.runs).toBe(2);
    expect(daySeries(east, '2026-12-17', 8).map((d) => d.runs)).toEqual([2, 0, 0, 0, 0, 0, 0, 2]);
    expect(totals(layout)).toEqual({ ms: 240_000, chars: 410, runs: 4, bestWpm: 80 });
  });

  it.each([
    ['a Wednesday', '2026-12-16'],
    ['a Monday', '2026-12-14'],
    ['a Sunday', '2026-12-20'],
    ['New Year', '2027-01-01'],
  ])('the calendar ends on today, %s, in a column of Monday-first weeks', (_n, today) => {
    const c = calendar(new Map(), today);
    expect(c.weeks).toHaveLength(53);
    const last = c.weeks[52]!.filter((d) => d !== null);
    expect(last[last.length - 1]!.day).toBe(today);
    expect(c.weeks[0]![0]!.day).toBe(shiftDay(today, -(last.length - 1) - 52 * 7));
  });

  it.each([
    ['practised today and the two days before', ['2026-12-16', '2026-12-15', '2026-12-14', '2026-12-12'], 3],
    ['not yet today, but yesterday', ['2026-12-15', '2026-12-14'], 2],
    ['last practised two days ago', ['2026-12-14'], 0],
  ])('streak: %s', (_n, days, streak) => {
    const t = new Map(days.map((d) => [d, { runs: 1, ms: 60_000, chars: 1, bestWpm: 1, wpmSum: 1, accSum: 1 }]));
    expect(calendar(t, '2026-12-16').streak).toBe(streak);
  });
});

describe('streaks', () => {
  const days = (list: string[]) => new Map(list.map((d) => [d, { runs: 1, ms: 60_000, chars: 1, bestWpm: 1, wpmSum: 1, accSum: 1 }]));
  it.each([
    ['no days', [], 0],
    ['one day', ['2026-03-01'], 1],
    ['a longer run earlier than the current one', ['2026-01-30', '2026-01-31', '2026-02-01', '2026-02-02', '2026-12-15', '2026-12-16'], 4],
    ['across the end of a leap February', ['2024-02-28', '2024-02-29', '2024-03-01', '2024-03-03'], 3],
    ['across New Year, unsorted', ['2027-01-01', '2026-12-31', '2026-12-30'], 3],
  ])('longest: %s', (_n, list, longest) => {
    expect(longestStreak(days(list))).toBe(longest);
  });

  it('a day with no runs breaks a streak', () => {
    const t = days(['2026-12-14', '2026-12-16']);
    t.set('2026-12-15', { runs: 0, ms: 0, chars: 0, bestWpm: 0, wpmSum: 0, accSum: 0 });
    expect([longestStreak(t), calendar(t, '2026-12-16').streak, calendar(t, '2026-12-16').longestStreak]).toEqual([1, 1, 1]);
  });
});
