import { describe, expect, it } from 'vitest';
import { mergeKeyStats } from './mergeKeyStats';
import {
  DETAIL_RUNS,
  MAX_RUNS,
  dayKey,
  layoutOf,
  parseKeyStats,
  recomputeKeys,
  recomputePairs,
  serializeKeyStats,
  type KeyStats,
  type LayoutStats,
  type RunRecord,
} from '../../../practice/logic/keyStats';
import type { KeyRunFigures } from '../../../practice/logic/runFigures';

const T0 = Date.UTC(2026, 11, 1, 12, 0, 0);
const utcDay = (ms: number) => dayKey(ms, 0);
const fig = (hits: number, meanMs: number | null, subs = ''): KeyRunFigures => ({ hits, meanMs, subs });

function run(minute: number, where: string, keys?: Record<string, KeyRunFigures>): RunRecord {
  const r: RunRecord = { at: new Date(T0 + minute * 60_000).toISOString(), where, ms: 30_000, wpm: 40, acc: 95, chars: 100 };
  return keys ? { ...r, keys } : r;
}

const statsOf = (layout: Partial<LayoutStats>): KeyStats => ({ version: 1, layouts: { us: { base: {}, runs: [], days: {}, ...layout } } });

describe('merging the statistics', () => {
  // The same run on both machines, and one run of each machine alone.
  const shared = run(1, 'level 1, sublevel 1', { a: fig(10, 300, 's') });
  const onlyHere = run(5, 'level 2, sublevel 1', { a: fig(5, 200) });
  const onlyThere = run(3, 'story alice, chapter 1', { b: fig(4, 250, 'n') });
  const here = statsOf({ runs: [shared, onlyHere] });
  const there = statsOf({ runs: [shared, onlyThere], days: { '2026-11-30': { runs: 2, ms: 60_000, chars: 200, bestWpm: 45, wpmSum: 85, accSum: 190 } } });

  it('unites the run histories in time order, a run of the same time and place counted once', () => {
    const merged = layoutOf(mergeKeyStats(here, there, utcDay));
    expect(merged.runs).toEqual([shared, onlyThere, onlyHere]);
    expect(merged.days).toEqual(there.layouts.us!.days);
    // The per-key table follows from the merged history: the shared run's key once.
    const table = recomputeKeys(merged.base, merged.runs);
    expect([table.a!.hits, table.a!.misses, table.b!.hits]).toEqual([15, 1, 4]);
  });

  it('letter pairs ride on their runs: counted once, folded pairs the larger table, and the merged store reads back', () => {
    const withPairs = { ...shared, pairs: { th: { hits: 3, meanMs: 200, misses: 1 } } };
    const a = statsOf({ runs: [withPairs, onlyHere], pairBase: { qu: { hits: 5, misses: 0, ema: 300 } } });
    const b = statsOf({ runs: [withPairs, { ...onlyThere, pairs: { he: { hits: 2, meanMs: 120, misses: 0 } } }], pairBase: { qu: { hits: 9, misses: 2, ema: 280 } } });
    const merged = mergeKeyStats(a, b, utcDay);
    const us = layoutOf(merged);
    expect(recomputePairs(us.pairBase, us.runs)).toEqual({
      he: { hits: 2, misses: 0, ema: 120 },
      qu: { hits: 9, misses: 2, ema: 280 },
      th: { hits: 3, misses: 1, ema: 200 },
    });
    const reread = parseKeyStats(serializeKeyStats(merged));
    expect(reread.ok && reread.stats).toEqual(merged);
    // Merging the same again changes nothing.
    expect(serializeKeyStats(mergeKeyStats(merged, b, utcDay))).toBe(serializeKeyStats(merged));
  });

  it('a run at the same time in another place is another run', () => {
    const elsewhere = { ...shared, where: 'level 9, sublevel 2' };
    expect(layoutOf(mergeKeyStats(here, statsOf({ runs: [elsewhere] }), utcDay)).runs).toHaveLength(3);
  });

  it('an empty side gives the other one, byte for byte', () => {
    const empty: KeyStats = { version: 1, layouts: {} };
    expect(serializeKeyStats(mergeKeyStats(empty, there, utcDay))).toBe(serializeKeyStats(there));
    expect(serializeKeyStats(mergeKeyStats(here, empty, utcDay))).toBe(serializeKeyStats(here));
    expect(serializeKeyStats(mergeKeyStats(statsOf({}), there, utcDay))).toBe(serializeKeyStats(there));
  });

  it('keeps other layouts of both sides', () => {
    const merged = mergeKeyStats(here, { version: 1, layouts: { de: there.layouts.us! } }, utcDay);
    expect(Object.keys(merged.layouts)).toEqual(['us', 'de']);
  });

  it('a history grown past its length is trimmed and folded as recording does, and merging again changes nothing', () => {
    // Two machines with overlapping histories that together hold more than MAX_RUNS runs.
    const a: RunRecord[] = [];
    const b: RunRecord[] = [];
    for (let i = 0; i < MAX_RUNS; i++) {
      const r = run(i * 10, `level ${(i % 40) + 1}, sublevel 1`, i >= MAX_RUNS - DETAIL_RUNS ? { e: fig(3, 200 + (i % 50)) } : undefined);
      a.push(r);
      if (i >= MAX_RUNS - 100) b.push(r);
    }
    for (let i = 0; i < 200; i++) b.push(run(MAX_RUNS * 10 + i, 'practice', { t: fig(2, 180, i % 3 === 0 ? 'r' : '') }));
    const once = mergeKeyStats(statsOf({ runs: a }), statsOf({ runs: b }), utcDay);
    const merged = layoutOf(once);
    expect(merged.runs).toHaveLength(MAX_RUNS);
    expect(merged.runs.filter((r) => r.keys)).toHaveLength(DETAIL_RUNS);
    // The 200 oldest runs left the history for their days' totals.
    expect(Object.values(merged.days).reduce((n, d) => n + d.runs, 0)).toBe(200);
    // Nothing is lost from the per-key table: every shared run counted once.
    const table = recomputeKeys(merged.base, merged.runs);
    expect([table.e!.hits, table.t!.hits, table.t!.misses]).toEqual([3 * DETAIL_RUNS, 400, 67]);

    const text = serializeKeyStats(once);
    expect(serializeKeyStats(mergeKeyStats(once, statsOf({ runs: b }), utcDay))).toBe(text);
    expect(serializeKeyStats(mergeKeyStats(once, statsOf({ runs: a }), utcDay))).toBe(text);
  });

  it('of two folded tables the larger is kept, of two totals of one day the one with more runs', () => {
    const small = { a: { hits: 5, misses: 0, ema: 300, best: 300, subs: {} } };
    const large = { a: { hits: 50, misses: 2, ema: 250, best: 240, subs: { s: 2 } } };
    const day = (runs: number) => ({ runs, ms: runs * 1000, chars: runs * 10, bestWpm: 40, wpmSum: 40 * runs, accSum: 90 * runs });
    const merged = layoutOf(
      mergeKeyStats(statsOf({ base: small, days: { '2026-01-01': day(3), '2026-01-02': day(1) } }), statsOf({ base: large, days: { '2026-01-01': day(2) } }), utcDay),
    );
    expect(merged.base).toBe(large);
    expect(merged.days).toEqual({ '2026-01-01': day(3), '2026-01-02': day(1) });
  });
});
