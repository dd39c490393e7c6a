import { describe, expect, it } from 'vitest';
import { filterLayout, filterRuns, levelOf, runKind } from './runKinds';
import { personalBests, todayAndAllTime } from './bests';
import { fitRange } from './chartScale';
import { keyDays, keyRuns, keyTarget, keysWithRuns, parseGoal } from './keyTrend';
import { dayKey, type DayTotals, type RunRecord } from '../../practice/logic/keyStats';

const run = (at: string, where: string, wpm = 40, acc = 95, keys?: RunRecord['keys']): RunRecord => ({ at, where, ms: 60_000, wpm, acc, chars: 200, ...(keys ? { keys } : {}) });

describe('kinds of run', () => {
  it.each([
    ['level 12, sublevel 3', 'level', 12],
    ['level 1, sublevel 10', 'level', 1],
    ['The Tiger King, chapter 2, segment 1', 'story', null],
    ['A tale, with commas, chapter 10, segment 12', 'story', null],
    ['practice', 'drill', null],
    ['custom text', 'other', null],
    ['level twelve', 'other', null],
    ['', 'other', null],
  ])('%j is a %s run', (where, kind, level) => {
    expect([runKind(where), levelOf(where)]).toEqual([kind, level]);
  });

  it('filters keep their kind; folded days, which have no place, only under all', () => {
    const layout = {
      base: {},
      runs: [run('2026-01-01T10:00:00.000Z', 'level 1, sublevel 1'), run('2026-01-02T10:00:00.000Z', 'practice'), run('2026-01-03T10:00:00.000Z', 'Gemma, chapter 1, segment 1'), run('2026-01-04T10:00:00.000Z', 'custom')],
      days: { '2025-12-01': { runs: 3, ms: 1, chars: 1, bestWpm: 90, wpmSum: 1, accSum: 1 } },
    };
    expect(filterRuns(layout.runs, 'drill').map((r) => r.where)).toEqual(['practice']);
    expect(filterRuns(layout.runs, 'all')).toHaveLength(4);
    expect(filterLayout(layout, 'story')).toEqual({ base: {}, runs: [layout.runs[2]], days: {} });
    expect(filterLayout(layout, 'all')).toBe(layout);
  });
});

describe('personal bests', () => {
  it('the fastest run overall and per level, a tie to the more accurate, then the earlier', () => {
    const runs = [
      run('2026-01-01T10:00:00.000Z', 'level 2, sublevel 1', 50, 90),
      run('2026-01-02T10:00:00.000Z', 'level 2, sublevel 4', 50, 97),
      run('2026-01-03T10:00:00.000Z', 'level 2, sublevel 2', 50, 97),
      run('2026-01-04T10:00:00.000Z', 'level 10, sublevel 1', 41, 99),
      run('2026-01-05T10:00:00.000Z', 'practice', 62, 88),
      run('2026-01-06T10:00:00.000Z', 'level 1, sublevel 1', 30, 100),
    ];
    const b = personalBests(runs);
    expect(b.overall).toEqual({ wpm: 62, acc: 88, at: '2026-01-05T10:00:00.000Z', where: 'practice' });
    expect(b.levels.map((l) => [l.level, l.wpm, l.acc, l.where])).toEqual([
      [1, 30, 100, 'level 1, sublevel 1'],
      [2, 50, 97, 'level 2, sublevel 4'],
      [10, 41, 99, 'level 10, sublevel 1'],
    ]);
  });

  it.each([
    ['a folded day faster than every run', 70, { wpm: 70, acc: null, at: '2025-06-01', where: null }],
    ['a folded day as fast as a run: the run, which has a place', 62, { wpm: 62, acc: 88, at: '2026-01-05T10:00:00.000Z', where: 'practice' }],
  ])('%s', (_n, bestWpm, overall) => {
    const days: Record<string, DayTotals> = { '2025-06-01': { runs: 2, ms: 1, chars: 1, bestWpm, wpmSum: 100, accSum: 190 } };
    expect(personalBests([run('2026-01-05T10:00:00.000Z', 'practice', 62, 88)], days).overall).toEqual(overall);
  });

  it('nothing typed, no bests', () => {
    expect(personalBests([], {})).toEqual({ overall: null, levels: [] });
  });
});

describe('today beside all time', () => {
  const t = (runs: number, wpmSum: number, bestWpm: number): DayTotals => ({ runs, ms: runs * 60_000, chars: 1, bestWpm, wpmSum, accSum: runs * 90 });
  it.each([
    ['practised today', new Map([['2026-12-16', t(2, 100, 55)], ['2026-12-01', t(3, 120, 48)]]), { runs: 2, wpm: 50, bestWpm: 55 }, { runs: 5, wpm: 44, bestWpm: 55 }],
    ['not yet today', new Map([['2026-12-01', t(3, 120, 48)]]), { runs: 0, wpm: null, bestWpm: 0 }, { runs: 3, wpm: 40, bestWpm: 48 }],
  ])('%s', (_n, totals, today, allTime) => {
    const f = todayAndAllTime(totals, '2026-12-16');
    expect(f.today).toMatchObject(today);
    expect(f.allTime).toMatchObject(allTime);
  });
});

describe('value axis', () => {
  it.each([
    ['speeds from 42 to 58', [42, 58, null], {}, { min: 40, max: 60 }],
    ['accuracy near the top stops at 100', [96, 99.5, 100], { min: 0, max: 100 }, { min: 94, max: 100 }],
    ['one value', [50], { min: 0 }, { min: 48, max: 52 }],
    ['nothing to show', [null], { min: 0 }, { min: 0, max: 10 }],
    ['speeds near zero never go below it', [1, 3], { min: 0 }, { min: 0, max: 6 }],
    ['key times over a wide range', [150, 420], { min: 0 }, { min: 100, max: 500 }],
  ])('%s', (_n, values, bounds, expected) => {
    const r = fitRange(values, bounds);
    expect({ min: r.min, max: r.max }).toEqual(expected);
    for (const v of values) if (v !== null) expect(v >= r.min && v <= r.max).toBe(true);
  });
});

describe('one key over time', () => {
  const runs = [
    run('2026-12-15T09:00:00.000Z', 'practice', 40, 95, { q: { hits: 6, meanMs: 300, subs: 'ww' }, a: { hits: 4, meanMs: 150, subs: '' } }),
    run('2026-12-15T23:30:00.000Z', 'practice', 40, 95, { q: { hits: 2, meanMs: 200, subs: '' } }),
    run('2026-12-16T09:00:00.000Z', 'practice'),
    run('2026-12-16T10:00:00.000Z', 'practice', 40, 95, { q: { hits: 4, meanMs: null, subs: 'a' }, ';': { hits: 1, meanMs: 90, subs: '' } }),
  ];
  it('its runs, with accuracy from hits and misses, and runs without it left out', () => {
    expect(keyRuns(runs, 'q').map((p) => [p.hits, p.misses, p.ms, p.accuracy])).toEqual([
      [6, 2, 300, 75],
      [2, 0, 200, 100],
      [4, 1, null, 80],
    ]);
    expect(keyRuns(runs, 'z')).toEqual([]);
    expect(keysWithRuns(runs)).toEqual([';', 'a', 'q']);
  });

  it('its local days: presses added, times weighted by their hits, untimed runs only in the counts', () => {
    const utc = keyDays(keyRuns(runs, 'q'), (ms) => dayKey(ms, 0));
    expect(utc.map((d) => [d.day, d.hits, d.misses, d.ms])).toEqual([
      ['2026-12-15', 8, 2, 275],
      ['2026-12-16', 4, 1, null],
    ]);
    // An hour east of UTC the evening run falls on the next day.
    expect(keyDays(keyRuns(runs, 'q'), (ms) => dayKey(ms, 60)).map((d) => d.hits)).toEqual([6, 6]);
  });

  it.each([
    ['60', 60],
    [' 45 ', 45],
    ['4', null],
    ['251', null],
    ['50.5', null],
    ['fast', null],
    ['', null],
    [null, null],
  ])('goal %j reads as %j', (text, goal) => {
    expect(parseGoal(text)).toBe(goal);
  });

  it('the target is the goal when set, else the median', () => {
    expect(keyTarget(60, 180)).toEqual({ ms: 200, from: 'goal' });
    expect(keyTarget(null, 180)).toEqual({ ms: 180, from: 'median' });
    expect(keyTarget(null, null)).toBeNull();
  });
});
