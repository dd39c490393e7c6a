import { describe, expect, it } from 'vitest';
import {
  DETAIL_RUNS,
  KEY_STATS_KEY,
  MAX_RUNS,
  PAIR_DETAIL_RUNS,
  UNREADABLE_KEY,
  addRun,
  createKeyStatsStore,
  dayKey,
  emptyKeyStats,
  layoutOf,
  parseKeyStats,
  recomputeKeys,
  recomputePairs,
  serializeKeyStats,
  fitHistory,
  type DayTotals,
  type KeyStats,
  type LayoutStats,
  type RunRecord,
} from './keyStats';
import type { KeyRunFigures, PairRunFigures, RunPairFigures } from './runFigures';
import { WriteNotKept, type KeyValueStorage } from './storage';

const HOUR = 3600_000;
const T0 = Date.UTC(2026, 11, 16, 12, 0, 0);
const utcDay = (ms: number) => dayKey(ms, 0);

function run(i: number, keys?: Record<string, KeyRunFigures>, at = T0 + i * 60_000): RunRecord {
  const r: RunRecord = { at: new Date(at).toISOString(), where: `level 1, sublevel ${(i % 5) + 1}`, ms: 30_000, wpm: 40 + (i % 7), acc: 90, chars: 100 };
  return keys ? { ...r, keys } : r;
}

const fig = (hits: number, meanMs: number | null, subs = ''): KeyRunFigures => ({ hits, meanMs, subs });
const pf = (hits: number, meanMs: number | null, misses = 0): PairRunFigures => ({ hits, meanMs, misses });
const withPairs = (r: RunRecord, pairs: RunPairFigures): RunRecord => ({ ...r, pairs });

class MemoryStorage implements KeyValueStorage {
  map = new Map<string, string>();
  dropWrites = false;
  throwOnWrite: Error | null = null;
  getItem(key: string) {
    return this.map.get(key) ?? null;
  }
  setItem(key: string, value: string) {
    if (this.throwOnWrite) throw this.throwOnWrite;
    if (!this.dropWrites) this.map.set(key, value);
  }
}

function storeOn(storage: KeyValueStorage) {
  const logged: string[] = [];
  const failures: unknown[] = [];
  const setAside: Array<[string, string]> = [];
  const store = createKeyStatsStore({
    storage,
    dayOf: utcDay,
    log: (p) => logged.push(p),
    onSaveFailed: (e) => failures.push(e),
    onSetAside: (aside, why) => setAside.push([aside, why]),
  });
  return { store, logged, failures, setAside };
}

describe('per-key moving averages', () => {
  it('the first timed run sets the average; each later run moves it a tenth of the way; best is the lowest', () => {
    const runs = [run(0, { a: fig(5, 300) }), run(1, { a: fig(5, 200) }), run(2, { a: fig(5, null, 'ss') }), run(3, { a: fig(5, 400) })];
    const a = recomputeKeys({}, runs).a!;
    expect(a.hits).toBe(20);
    expect(a.misses).toBe(2);
    // 300 → 290 → (a run with no timed press leaves it) → 301
    expect(a.ema).toBeCloseTo(301, 9);
    expect(a.best).toBeCloseTo(290, 9);
    expect(a.subs).toEqual({ s: 2 });
  });

  it.each<[string, string, string, Record<string, number>, number, number]>([
    ['t for T and T for t are Shift slips, r a wrong key', 't', 'tTtr', { r: 1 }, 2, 1],
    ['; for : is Shift missed on its cap', ':', ';;l', { l: 1 }, 2, 0],
    ['( for 9 is Shift held', '9', '(0', { '0': 1 }, 0, 1],
  ])('Shift slips are counted apart from the keys hit instead: %s', (_name, key, subs, expected, missed, held) => {
    const a = recomputeKeys({}, [run(0, { [key]: fig(10, 100, subs) })])[key]!;
    expect([a.subs, a.shiftMissed ?? 0, a.shiftHeld ?? 0, a.misses]).toEqual([expected, missed, held, subs.length]);
  });

  it('keeps the three keys most often hit instead', () => {
    const a = recomputeKeys({}, [run(0, { a: fig(1, 100, 'sssqqwwwwz') })]).a!;
    expect(a.subs).toEqual({ w: 4, s: 3, q: 2 });
  });

  it('folding old runs into the base gives the same table as keeping them', () => {
    let layout: LayoutStats = layoutOf(emptyKeyStats());
    const all: RunRecord[] = [];
    for (let i = 0; i < DETAIL_RUNS + 40; i++) {
      const r = run(i, { a: fig(3, 100 + (i % 13) * 10, i % 4 === 0 ? 's' : ''), b: fig(2, 150 + (i % 5)) });
      all.push(r);
      layout = addRun(layout, r, utcDay);
    }
    expect(layout.runs).toHaveLength(DETAIL_RUNS + 40);
    expect(layout.runs.filter((r) => r.keys)).toHaveLength(DETAIL_RUNS);
    expect(layout.runs[39]!.keys).toBeUndefined();
    const folded = recomputeKeys(layout.base, layout.runs);
    const kept = recomputeKeys({}, all);
    expect(folded.a!.hits).toBe(kept.a!.hits);
    expect(folded.a!.misses).toBe(kept.a!.misses);
    expect(folded.a!.ema).toBeCloseTo(kept.a!.ema!, 9);
    expect(folded.b!.best).toBeCloseTo(kept.b!.best!, 9);
  });
});

describe('letter pairs', () => {
  it('fold as keys do: a moving average of each run\'s mean, hits and misses added', () => {
    const t = recomputePairs(undefined, [withPairs(run(0), { th: pf(2, 300, 1) }), withPairs(run(1), { th: pf(3, 200) }), run(2), withPairs(run(3), { th: pf(1, null, 2), he: pf(1, 90) })]);
    expect(t).toEqual({ he: { hits: 1, misses: 0, ema: 90 }, th: { hits: 6, misses: 3, ema: 290 } });
  });

  it('only the latest runs keep theirs; folding the older ones gives the same table as keeping them', () => {
    let layout: LayoutStats = layoutOf(emptyKeyStats());
    const all: RunRecord[] = [];
    for (let i = 0; i < DETAIL_RUNS + 20; i++) {
      const r = withPairs(run(i, { a: fig(1, 100) }), { th: pf(2, 100 + (i % 7) * 10, i % 3 === 0 ? 1 : 0), he: pf(1, 150 + (i % 5)) });
      all.push(r);
      layout = addRun(layout, r, utcDay);
    }
    expect(layout.runs.filter((r) => r.pairs)).toHaveLength(PAIR_DETAIL_RUNS);
    expect(layout.runs.filter((r) => r.keys)).toHaveLength(DETAIL_RUNS);
    expect(layout.runs.at(-PAIR_DETAIL_RUNS - 1)!.pairs).toBeUndefined();
    const folded = recomputePairs(layout.pairBase, layout.runs);
    const kept = recomputePairs(undefined, all);
    expect(folded.th!.hits).toBe(kept.th!.hits);
    expect(folded.th!.misses).toBe(kept.th!.misses);
    expect(folded.th!.ema).toBeCloseTo(kept.th!.ema!, 0);
    // Fitting a history made elsewhere folds the same way.
    const fitted = fitHistory({ base: {}, runs: all, days: {} }, utcDay);
    expect(recomputePairs(fitted.pairBase, fitted.runs)).toEqual(folded);
  });
});

describe('the run history', () => {
  it('keeps the latest runs and folds older ones into their day totals', () => {
    let layout: LayoutStats = layoutOf(emptyKeyStats());
    // Two runs a day apart first, then a full history.
    layout = addRun(layout, { ...run(0), at: new Date(T0 - 2 * 24 * HOUR).toISOString(), wpm: 70 }, utcDay);
    layout = addRun(layout, { ...run(0), at: new Date(T0 - 2 * 24 * HOUR + HOUR).toISOString(), wpm: 50 }, utcDay);
    for (let i = 0; i < MAX_RUNS; i++) layout = addRun(layout, run(i), utcDay);
    expect(layout.runs).toHaveLength(MAX_RUNS);
    expect(layout.runs[0]!.at).toBe(run(0).at);
    expect(layout.days).toEqual({ '2026-12-14': { runs: 2, ms: 60_000, chars: 200, bestWpm: 70, wpmSum: 120, accSum: 180 } });
  });

  it('a run finished earlier than the last is put in time order', () => {
    let layout = addRun(layoutOf(emptyKeyStats()), run(5), utcDay);
    layout = addRun(layout, run(2), utcDay);
    expect(layout.runs.map((r) => r.at)).toEqual([run(2).at, run(5).at]);
  });

  it.each([
    ['UTC', 0, '2026-12-16T23:30:00.000Z', '2026-12-16'],
    ['ahead of UTC (+05:30) moves a late run to the next day', 330, '2026-12-16T19:00:00.000Z', '2026-12-17'],
    ['ahead of UTC, just before midnight', 330, '2026-12-16T18:29:59.999Z', '2026-12-16'],
    ['behind UTC (-08:00) keeps an early-morning UTC run on the day before', -480, '2026-12-17T07:59:00.000Z', '2026-12-16'],
    ['behind UTC, at local midnight', -480, '2026-12-17T08:00:00.000Z', '2026-12-17'],
    ['far ahead (+14:00) across the year', 840, '2026-12-31T10:00:00.000Z', '2027-01-01'],
  ])('day of a run in %s', (_name, offset, at, day) => {
    expect(dayKey(Date.parse(at), offset)).toBe(day);
  });
});

describe('stored value', () => {
  const good = (): KeyStats => ({ version: 1, layouts: { us: addRun(layoutOf(emptyKeyStats()), run(1, { a: fig(2, 120, 's'), ' ': fig(1, null) }), utcDay) } });

  it('reads back what it writes', () => {
    const text = serializeKeyStats(good());
    expect(text).toContain(`"runs":[["${run(1).at}","level 1, sublevel 2",30000,41,90,100,{"a":[2,120,"s"]," ":[1,null]}]]`);
    const parsed = parseKeyStats(text);
    expect(parsed.ok && parsed.stats).toEqual(good());
  });

  it('keeps pairs and Shift slips beside the runs, and reads back what it writes', () => {
    const one = addRun(layoutOf(emptyKeyStats()), withPairs(run(1, { t: fig(2, 120, 'tr') }), { th: pf(2, 140, 1) }), utcDay);
    const stats: KeyStats = { version: 1, layouts: { us: { ...one, base: recomputeKeys({}, one.runs), pairBase: { qu: { hits: 9, misses: 1, ema: 210.5 } } } } };
    const text = serializeKeyStats(stats);
    const stored = JSON.parse(text).layouts.us;
    // Rows keep the shape every earlier reader checks; the pairs name their run.
    expect(stored.runs[0]).toHaveLength(7);
    expect(stored.pairRuns).toEqual([[run(1).at, 'level 1, sublevel 2', { th: [2, 140, 1] }]]);
    expect(stored.pairBase).toEqual({ qu: [9, 1, 210.5] });
    expect(stored.base.t).toEqual({ hits: 2, misses: 2, ema: 120, best: 120, subs: { r: 1 }, shiftMissed: 1 });
    const parsed = parseKeyStats(text);
    expect(parsed.ok && parsed.stats).toEqual(stats);
  });

  it('a store without pairs or Shift counts reads as it always did, and is written the same', () => {
    const old = `{"version":1,"layouts":{"us":{"base":{"t":{"hits":5,"misses":2,"ema":100,"best":90,"subs":{"t":2}}},"runs":[["${run(0).at}","x",1,1,1,1,{"a":[1,null]}]],"days":{}}}}`;
    const parsed = parseKeyStats(old);
    expect(parsed.ok).toBe(true);
    if (parsed.ok) {
      expect(parsed.stats.layouts.us!.pairBase).toBeUndefined();
      expect(serializeKeyStats(parsed.stats)).toBe(old);
    }
  });

  it.each([
    ['not JSON', '{"version":1,'],
    ['pairs naming no run', `{"version":1,"layouts":{"us":{"base":{},"runs":[["${run(0).at}","x",1,1,1,1]],"days":{},"pairRuns":[["${run(1).at}","x",{"th":[1,2]}]]}}}`],
    ['a pair of three letters', `{"version":1,"layouts":{"us":{"base":{},"runs":[["${run(0).at}","x",1,1,1,1]],"days":{},"pairRuns":[["${run(0).at}","x",{"the":[1,2]}]]}}}`],
    ['a folded pair without its time', '{"version":1,"layouts":{"us":{"base":{},"runs":[],"days":{},"pairBase":{"th":[1,2]}}}}'],
    ['a negative Shift count', '{"version":1,"layouts":{"us":{"base":{"a":{"hits":1,"misses":0,"ema":null,"best":null,"subs":{},"shiftMissed":-1}},"runs":[],"days":{}}}}'],
    ['another version', '{"version":2,"layouts":{}}'],
    ['no layouts', '{"version":1}'],
    ['a run without its time', '{"version":1,"layouts":{"us":{"base":{},"runs":[["x",1,1,1,1]],"days":{}}}}'],
    ['a negative hit count', '{"version":1,"layouts":{"us":{"base":{"a":{"hits":-1,"misses":0,"ema":null,"best":null,"subs":{}}},"runs":[],"days":{}}}}'],
    ['an accuracy over 100', `{"version":1,"layouts":{"us":{"base":{},"runs":[["${run(0).at}","x",1,1,101,1]],"days":{}}}}`],
    ['runs out of order', serializeKeyStats({ version: 1, layouts: { us: { base: {}, runs: [run(2), run(1)], days: {} } } })],
    ['a per-key figure of two characters', `{"version":1,"layouts":{"us":{"base":{},"runs":[["${run(0).at}","x",1,1,1,1,{"ab":[1,2]}]],"days":{}}}}`],
    ['a day that is not a date', '{"version":1,"layouts":{"us":{"base":{},"runs":[],"days":{"yesterday":[1,1,1,1,1,1]}}}}'],
    // Either would vanish from the figures and so from the next save.
    ['a layout named __proto__', '{"version":1,"layouts":{"us":{"base":{},"runs":[],"days":{}},"__proto__":{"base":{},"runs":[],"days":{}}}}'],
    ['a key named __proto__', '{"version":1,"layouts":{"us":{"base":{"__proto__":{"hits":1,"misses":0,"ema":null,"best":null,"subs":{}}},"runs":[],"days":{}}}}'],
  ])('rejects %s', (_name, text) => {
    expect(parseKeyStats(text).ok).toBe(false);
  });

  it('a full store stays far below the storage quota', () => {
    let layout: LayoutStats = layoutOf(emptyKeyStats());
    const keys: Record<string, KeyRunFigures> = {};
    for (const k of "abcdefghijklmnopqrstuvwxyz .,;'-!?:ABCDEFGHIJ") keys[k.toLowerCase()] = fig(9, 180 + k.charCodeAt(0), k === 'e' ? 'rw' : '');
    // 150 pairs a run: the most a 100-word story segment holds (129 at the median).
    const pairs: Record<string, PairRunFigures> = {};
    const letters = 'etaoinshrdlucmfwypvbgkjqxz';
    for (let i = 0; i < 150; i++) pairs[letters[i % 26]! + letters[Math.floor(i / 26)]!] = pf(1 + (i % 4), 100 + ((i * 37) % 400), i % 9 === 0 ? 1 : 0);
    const pairBase: Record<string, { hits: number; misses: number; ema: number }> = {};
    for (const a of letters) for (const b of letters) if ((a + b).charCodeAt(1) % 3 !== 0) pairBase[a + b] = { hits: 1234, misses: 56, ema: 187.3 };
    const days: Record<string, DayTotals> = {};
    for (let day = 0; day < 3650; day++) days[dayKey(T0 - (day + 400) * 24 * HOUR, 0)] = { runs: 9, ms: 900_000, chars: 9000, bestWpm: 88, wpmSum: 500, accSum: 850 };
    layout = { ...layout, days };
    const runs: RunRecord[] = [];
    for (let i = 0; i < MAX_RUNS; i++) {
      const r: RunRecord = { ...run(i), where: 'The Tiger King, chapter 12, segment 3', ms: 123_456, chars: 600 };
      runs.push(i < MAX_RUNS - DETAIL_RUNS ? r : i < MAX_RUNS - PAIR_DETAIL_RUNS ? { ...r, keys } : { ...r, keys, pairs });
    }
    layout = { ...layout, runs, pairBase };
    const text = serializeKeyStats({ version: 1, layouts: { us: layout } });
    // WebKit counts UTF-16: two bytes a character against 5 MB per origin.
    console.log(`full store: ${text.length} characters, ${((text.length * 2) / 1024 / 1024).toFixed(2)} MB in UTF-16`);
    expect(text.length * 2).toBeLessThan(1.5 * 1024 * 1024);
    expect(parseKeyStats(text).ok).toBe(true);
  });
});

describe('the store', () => {
  it('adds a run and writes it with its per-key figures', () => {
    const storage = new MemoryStorage();
    const { store } = storeOn(storage);
    expect(store.record(run(0, { a: fig(1, 100) }))).toBe(true);
    expect(store.record(run(1, { a: fig(1, 200) }))).toBe(true);
    const us = layoutOf(store.read());
    expect(us.runs).toHaveLength(2);
    expect(recomputeKeys(us.base, us.runs).a!.ema).toBeCloseTo(110, 9);
  });

  it('keeps other layouts as they are', () => {
    const storage = new MemoryStorage();
    const other = { base: {}, runs: [run(0)], days: {} };
    storage.map.set(KEY_STATS_KEY, serializeKeyStats({ version: 1, layouts: { de: other } }));
    storeOn(storage).store.record(run(1));
    expect(store(storage).layouts.de).toEqual(other);
  });

  function store(storage: MemoryStorage): KeyStats {
    const p = parseKeyStats(storage.map.get(KEY_STATS_KEY)!);
    if (!p.ok) throw p.error;
    return p.stats;
  }

  it('sets an unreadable value aside once, unchanged, says so and starts afresh', () => {
    const storage = new MemoryStorage();
    storage.map.set(KEY_STATS_KEY, '{"version":1,"layouts":');
    const { store: s, logged, setAside } = storeOn(storage);
    expect(s.read()).toEqual(emptyKeyStats());
    expect(s.record(run(0))).toBe(true);
    expect(storage.map.get(UNREADABLE_KEY)).toBe('{"version":1,"layouts":');
    expect(layoutOf(store(storage)).runs).toHaveLength(1);
    expect(logged).toContain('keyStats could not be read; it is kept unchanged as keyStats.unreadable:');
    expect(setAside).toEqual([[UNREADABLE_KEY, 'the text is not valid JSON']]);
  });

  it('keeps a second unreadable text past the first, never over it', () => {
    const storage = new MemoryStorage();
    storage.map.set(KEY_STATS_KEY, 'garbage 2');
    storage.map.set(UNREADABLE_KEY, 'garbage 1');
    const { store: s, setAside, failures } = storeOn(storage);
    expect(s.record(run(0))).toBe(true);
    expect(storage.map.get(UNREADABLE_KEY)).toBe('garbage 1');
    expect(storage.map.get(`${UNREADABLE_KEY}.2`)).toBe('garbage 2');
    expect(setAside.map(([aside]) => aside)).toEqual([`${UNREADABLE_KEY}.2`]);
    expect(failures).toEqual([]);
  });

  it('a layout named __proto__ is kept aside with the rest, not dropped at the next save', () => {
    const storage = new MemoryStorage();
    const text = `{"version":1,"layouts":{"us":{"base":{},"runs":[],"days":{}},"__proto__":{"base":{},"runs":[${JSON.stringify([run(0).at, 'x', 1, 1, 1, 1])}],"days":{}}}}`;
    storage.map.set(KEY_STATS_KEY, text);
    const { store: s, setAside } = storeOn(storage);
    expect(s.record(run(1))).toBe(true);
    expect(storage.map.get(UNREADABLE_KEY)).toBe(text);
    expect(setAside).toEqual([[UNREADABLE_KEY, 'layouts.__proto__ is not valid']]);
  });

  it('at start, an unreadable value is kept aside and said, and left in place until a run replaces it', () => {
    const storage = new MemoryStorage();
    storage.map.set(KEY_STATS_KEY, '{"version":7}');
    const { store: s, setAside } = storeOn(storage);
    s.keepUnreadableAside();
    s.keepUnreadableAside(); // every start says it again, and keeps it once
    expect(storage.map.get(KEY_STATS_KEY)).toBe('{"version":7}');
    expect([...storage.map.keys()]).toEqual([KEY_STATS_KEY, UNREADABLE_KEY]);
    expect(setAside).toEqual([
      [UNREADABLE_KEY, 'version is not valid'],
      [UNREADABLE_KEY, 'version is not valid'],
    ]);
  });

  it('a copy that cannot be made is reported, and the unreadable value stays', () => {
    const storage = new MemoryStorage();
    storage.map.set(KEY_STATS_KEY, 'garbage');
    storage.dropWrites = true;
    const { store: s, setAside, failures, logged } = storeOn(storage);
    expect(s.record(run(0))).toBe(false);
    expect(storage.map.get(KEY_STATS_KEY)).toBe('garbage');
    expect(setAside).toEqual([]);
    expect(failures).toEqual([new WriteNotKept(UNREADABLE_KEY)]);
    expect(logged).toEqual(['Failed to save keyStats:']);
  });

  it.each([
    ['refused', (s: MemoryStorage) => (s.throwOnWrite = new Error('quota exceeded'))],
    ['silently dropped', (s: MemoryStorage) => (s.dropWrites = true)],
  ])('a write that is %s is logged, reported and leaves the stored value', (_name, spoil) => {
    const storage = new MemoryStorage();
    storeOn(storage).store.record(run(0));
    const before = storage.map.get(KEY_STATS_KEY);
    spoil(storage);
    const { store: s, logged, failures } = storeOn(storage);
    expect(s.record(run(1))).toBe(false);
    expect(storage.map.get(KEY_STATS_KEY)).toBe(before);
    expect(logged).toEqual(['Failed to save keyStats:']);
    expect(failures).toHaveLength(1);
  });
});
