// Per-key statistics and the run history, kept as one JSON text under "keyStats", apart from the
// level and story progress. Figures are kept per keyboard layout, so a later layout starts its
// own figures and never mixes with these.
//
// Stored form (version 1):
//   {"version":1,"layouts":{"us":{"base":{…},"runs":[…],"days":{…}}}}
//   runs: the latest MAX_RUNS runs, oldest first, each an array:
//     [ISO time, "level 12, sublevel 3", ms, wpm, accuracy, characters, per-key figures]
//     per-key figures: {"a":[hits,meanMs|null,"keys hit instead"],…}, the third item left out
//     when empty. Only the latest DETAIL_RUNS runs keep them; those of older runs are folded into
//     "base" in order, so the per-key table is always `recomputeKeys(base, runs)`.
//   base: {"a":{"hits":…,"misses":…,"ema":ms|null,"best":ms|null,"subs":{"s":3}},…}, with
//     "shiftMissed" and "shiftHeld" (misses on the right cap with the wrong Shift, left out of
//     "subs") when not 0. Older stores without them keep such misses in "subs" as the pressed
//     letter (t for T); the screens tell them apart there.
//   pairRuns: letter pairs inside words of the latest PAIR_DETAIL_RUNS (20) runs that have them, oldest
//     first, each [ISO time, place, {"th":[hits,meanMs|null,misses]}] naming its run (misses left
//     out when 0); older ones fold into "pairBase": {"th":[hits,misses,ema|null]}. Both are left
//     out when empty, and kept beside "runs" rather than in them, so a store of an earlier version
//     reads the same and an earlier version still reads this one (without the pairs).
//   days: runs older than the history, by local calendar day:
//     {"2026-12-16":[runs,ms,chars,bestWpm,wpmSum,accSum],…}, kept for ever.
//
// A full store (5,000 runs with long story places, 300 of them with 45 keys each, the latest 20
// with 150 letter pairs each, 440 folded pairs, ten years of daily totals) is about 0.75 million
// characters: 1.44 MB in the UTF-16 that WebKit counts against its 5 MB per origin (0.70 million
// and 1.34 MB without the pairs); the test "a full store stays far below the storage quota"
// prints it. The read and write happen once per finished run and once per screen.

import { asideKey, saveKept, WriteNotKept, writeAndReadBack, type KeyValueStorage } from './storage';
import { shiftSlip, type KeyRunFigures, type PairRunFigures, type RunKeyFigures, type RunPairFigures } from './runFigures';

export const KEY_STATS_KEY = 'keyStats';
/** Where an unreadable stored text is kept; a second one, different, goes to ".unreadable.2", and so on. */
export const UNREADABLE_KEY = asideKey(KEY_STATS_KEY, 1);
export const KEY_STATS_VERSION = 1;
/** The only layout typed today. */
export const LAYOUT = 'us';
export const MAX_RUNS = 5000;
export const DETAIL_RUNS = 300;
/** Weight of a run's mean time in a key's moving average. */
export const EMA_ALPHA = 0.1;
/** How many of the keys hit instead a key's table keeps. */
export const SUBS_KEPT = 3;
/**
 * Runs that keep their letter pairs. A 100-word run holds up to 150 pairs (129 at the median) to
 * 45 keys, about 2,100 characters stored, so fewer runs keep them than keep their keys: the full
 * store stays within its size (see above; 50 runs would take it to 1.55 MB).
 */
export const PAIR_DETAIL_RUNS = 20;

/** One finished run as the history keeps it. */
export interface RunRecord {
  readonly at: string;
  readonly where: string;
  readonly ms: number;
  readonly wpm: number;
  readonly acc: number;
  readonly chars: number;
  readonly keys?: RunKeyFigures;
  readonly pairs?: RunPairFigures;
}

/** One key across runs. `ema` and `best` are milliseconds per correct press. */
export interface KeyAggregate {
  readonly hits: number;
  readonly misses: number;
  readonly ema: number | null;
  readonly best: number | null;
  /** The keys most often hit instead, with their counts. */
  readonly subs: Readonly<Record<string, number>>;
  /** Misses on the right cap without Shift (t for T), and with Shift where none was asked. */
  readonly shiftMissed?: number;
  readonly shiftHeld?: number;
}

/** One letter pair across runs: `ema` is milliseconds from its first letter to its second. */
export interface PairAggregate {
  readonly hits: number;
  readonly misses: number;
  readonly ema: number | null;
}

export type PairTable = Readonly<Record<string, PairAggregate>>;

export type KeyTable = Readonly<Record<string, KeyAggregate>>;

/** Totals of the runs of one day that have left the history. */
export interface DayTotals {
  readonly runs: number;
  readonly ms: number;
  readonly chars: number;
  readonly bestWpm: number;
  readonly wpmSum: number;
  readonly accSum: number;
}

export interface LayoutStats {
  readonly base: KeyTable;
  readonly runs: readonly RunRecord[];
  readonly days: Readonly<Record<string, DayTotals>>;
  /** Letter pairs of runs that no longer keep their own; none when left out. */
  readonly pairBase?: PairTable;
}

export interface KeyStats {
  readonly version: 1;
  readonly layouts: Readonly<Record<string, LayoutStats>>;
}

export const EMPTY_LAYOUT: LayoutStats = { base: {}, runs: [], days: {} };

export function emptyKeyStats(): KeyStats {
  return { version: 1, layouts: {} };
}

/** The figures of one layout; empty when it has none yet. */
export function layoutOf(stats: KeyStats, layout = LAYOUT): LayoutStats {
  return stats.layouts[layout] ?? EMPTY_LAYOUT;
}

// ---------------------------------------------------------------------------------------------
// Validation: a stored value is used only when every part of it has the shape written here.

type Json = Record<string, unknown>;

const isObject = (v: unknown): v is Json => typeof v === 'object' && v !== null && !Array.isArray(v);
const isCount = (v: unknown): v is number => Number.isSafeInteger(v) && (v as number) >= 0;
const isMs = (v: unknown): v is number | null => v === null || (typeof v === 'number' && Number.isFinite(v) && v >= 0);
const isFiniteNumber = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const DAY = /^\d{4}-\d{2}-\d{2}$/;
const ISO = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?Z$/;

class Invalid extends Error {
  constructor(where: string) {
    super(`keyStats: ${where} is not valid`);
    this.name = 'InvalidKeyStats';
  }
}

function check(ok: boolean, where: string): void {
  if (!ok) throw new Invalid(where);
}

function toRunKeys(v: unknown, where: string): RunKeyFigures {
  check(isObject(v), where);
  const out: Record<string, KeyRunFigures> = {};
  for (const [key, f] of Object.entries(v as Json)) {
    const w = `${where}.${JSON.stringify(key)}`;
    check(key.length === 1 && Array.isArray(f) && (f.length === 2 || f.length === 3), w);
    const [hits, meanMs, subs = ''] = f as unknown[];
    check(isCount(hits) && isMs(meanMs) && typeof subs === 'string', w);
    out[key] = { hits: hits as number, meanMs: meanMs as number | null, subs: subs as string };
  }
  return out;
}

function toRunPairs(v: unknown, where: string): RunPairFigures {
  check(isObject(v), where);
  const out: Record<string, PairRunFigures> = {};
  for (const [pair, f] of Object.entries(v as Json)) {
    const w = `${where}.${JSON.stringify(pair)}`;
    check(pair.length === 2 && Array.isArray(f) && (f.length === 2 || f.length === 3), w);
    const [hits, meanMs, misses = 0] = f as unknown[];
    check(isCount(hits) && isMs(meanMs) && isCount(misses), w);
    out[pair] = { hits: hits as number, meanMs: meanMs as number | null, misses: misses as number };
  }
  return out;
}

function toPairBase(v: unknown, where: string): PairTable {
  check(isObject(v), where);
  const out: Record<string, PairAggregate> = {};
  for (const [pair, f] of Object.entries(v as Json)) {
    const w = `${where}.${JSON.stringify(pair)}`;
    check(pair.length === 2 && Array.isArray(f) && f.length === 3, w);
    const [hits, misses, ema] = f as unknown[];
    check(isCount(hits) && isCount(misses) && isMs(ema), w);
    out[pair] = { hits: hits as number, misses: misses as number, ema: ema as number | null };
  }
  return out;
}

/** The pair figures stored beside the runs, each given to the run it names (time and place), in order. */
function withPairs(runs: RunRecord[], v: unknown, where: string): void {
  check(Array.isArray(v), where);
  let next = 0;
  for (const [i, entry] of (v as unknown[]).entries()) {
    const w = `${where}[${i}]`;
    check(Array.isArray(entry) && entry.length === 3, w);
    const [at, place, pairs] = entry as unknown[];
    while (next < runs.length && (runs[next]!.at !== at || runs[next]!.where !== place)) next++;
    check(next < runs.length, `${w} names no run`);
    runs[next] = { ...runs[next]!, pairs: toRunPairs(pairs, w) };
    next++;
  }
}

function toRun(v: unknown, where: string): RunRecord {
  check(Array.isArray(v) && (v.length === 6 || v.length === 7), where);
  const [at, place, ms, wpm, acc, chars, keys] = v as unknown[];
  check(typeof at === 'string' && ISO.test(at) && !Number.isNaN(Date.parse(at)), `${where} time`);
  check(typeof place === 'string', `${where} place`);
  check(isCount(ms) && isCount(chars) && isCount(wpm), `${where} figures`);
  check(isFiniteNumber(acc) && acc >= 0 && acc <= 100, `${where} accuracy`);
  const run: RunRecord = { at: at as string, where: place as string, ms: ms as number, wpm: wpm as number, acc: acc as number, chars: chars as number };
  return keys === undefined ? run : { ...run, keys: toRunKeys(keys, `${where} keys`) };
}

function toAggregate(v: unknown, where: string): KeyAggregate {
  check(isObject(v), where);
  const a = v as Json;
  check(isCount(a.hits) && isCount(a.misses) && isMs(a.ema) && isMs(a.best) && isObject(a.subs), where);
  for (const n of Object.values(a.subs as Json)) check(isCount(n), `${where}.subs`);
  check((a.shiftMissed === undefined || isCount(a.shiftMissed)) && (a.shiftHeld === undefined || isCount(a.shiftHeld)), `${where} Shift`);
  const out: KeyAggregate = { hits: a.hits as number, misses: a.misses as number, ema: a.ema as number | null, best: a.best as number | null, subs: a.subs as Record<string, number> };
  return withShift(out, (a.shiftMissed as number | undefined) ?? 0, (a.shiftHeld as number | undefined) ?? 0);
}

function toDay(v: unknown, where: string): DayTotals {
  check(Array.isArray(v) && v.length === 6, where);
  const [runs, ms, chars, bestWpm, wpmSum, accSum] = v as unknown[];
  check([runs, ms, chars, bestWpm].every(isCount) && isFiniteNumber(wpmSum) && isFiniteNumber(accSum), where);
  return { runs: runs as number, ms: ms as number, chars: chars as number, bestWpm: bestWpm as number, wpmSum: wpmSum as number, accSum: accSum as number };
}

/** How many runs, keys or days are checked between two pauses when the checks run in slices. */
const CHECKS_PER_PAUSE = 2000;

/**
 * A name under which a member would be lost: assigning "__proto__" sets an object's prototype
 * instead, so the member would vanish at the next save. Such a value is refused (and so kept
 * aside unchanged), never silently shortened.
 */
function checkName(name: string, where: string): void {
  check(name !== '__proto__', where);
}

function* layoutChecks(v: unknown, where: string, done: { count: number }): Generator<number, LayoutStats> {
  check(isObject(v), where);
  const l = v as Json;
  check(isObject(l.base) && Array.isArray(l.runs) && isObject(l.days), where);
  const base: Record<string, KeyAggregate> = {};
  for (const [k, a] of Object.entries(l.base as Json)) {
    checkName(k, `${where}.base`);
    base[k] = toAggregate(a, `${where}.base.${JSON.stringify(k)}`);
  }
  const stored = l.runs as unknown[];
  const runs: RunRecord[] = new Array<RunRecord>(stored.length);
  for (let i = 0; i < stored.length; i++) {
    const run = toRun(stored[i], `${where}.runs[${i}]`);
    if (i > 0) check(runs[i - 1]!.at <= run.at, `${where}.runs order`);
    runs[i] = run;
    if (++done.count % CHECKS_PER_PAUSE === 0) yield done.count;
  }
  if (l.pairRuns !== undefined) withPairs(runs, l.pairRuns, `${where}.pairRuns`);
  const days: Record<string, DayTotals> = {};
  for (const [d, t] of Object.entries(l.days as Json)) {
    check(DAY.test(d), `${where}.days`);
    days[d] = toDay(t, `${where}.days.${d}`);
    if (++done.count % CHECKS_PER_PAUSE === 0) yield done.count;
  }
  if (l.pairBase === undefined) return { base, runs, days };
  return { base, runs, days, pairBase: toPairBase(l.pairBase, `${where}.pairBase`) };
}

/**
 * The checks of a stored value, in slices: yields the share of its runs and days checked so far
 * (0 to 1) now and then, and returns the figures. Throws when any part has another shape.
 */
export function* keyStatsChecks(value: unknown): Generator<number, KeyStats> {
  check(isObject(value), 'the value');
  const v = value as Json;
  check(v.version === KEY_STATS_VERSION, 'version');
  check(isObject(v.layouts), 'layouts');
  const stored = Object.entries(v.layouts as Json);
  let total = 0;
  for (const [, l] of stored) {
    if (isObject(l)) total += (Array.isArray(l.runs) ? l.runs.length : 0) + (isObject(l.days) ? Object.keys(l.days).length : 0);
  }
  const done = { count: 0 };
  const layouts: Record<string, LayoutStats> = {};
  for (const [name, l] of stored) {
    checkName(name, `layouts.${name}`);
    const checks = layoutChecks(l, `layouts.${name}`, done);
    for (let step = checks.next(); ; step = checks.next()) {
      if (step.done) {
        layouts[name] = step.value;
        break;
      }
      yield step.value / total;
    }
  }
  return { version: 1, layouts };
}

/** A stored value as figures, or why it cannot be used. Every part is checked. */
export function validateKeyStats(value: unknown): { ok: true; stats: KeyStats } | { ok: false; error: Error } {
  try {
    const checks = keyStatsChecks(value);
    let step = checks.next();
    while (!step.done) step = checks.next();
    return { ok: true, stats: step.value };
  } catch (error) {
    return { ok: false, error: error instanceof Error ? error : new Error(String(error)) };
  }
}

/** A stored text as figures, or why it cannot be used. */
export function parseKeyStats(text: string): { ok: true; stats: KeyStats } | { ok: false; error: Error } {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (error) {
    return { ok: false, error: error instanceof Error ? error : new Error(String(error)) };
  }
  return validateKeyStats(value);
}

function runKeysJson(keys: RunKeyFigures): Record<string, unknown[]> {
  const out: Record<string, unknown[]> = {};
  for (const [k, f] of Object.entries(keys)) out[k] = f.subs === '' ? [f.hits, f.meanMs] : [f.hits, f.meanMs, f.subs];
  return out;
}

function runPairsJson(pairs: RunPairFigures): Record<string, unknown[]> {
  const out: Record<string, unknown[]> = {};
  for (const [p, f] of Object.entries(pairs)) out[p] = f.misses === 0 ? [f.hits, f.meanMs] : [f.hits, f.meanMs, f.misses];
  return out;
}

/** The stored value of the figures, in the compact form described at the top. */
export function storedKeyStats(stats: KeyStats): { version: number; layouts: Record<string, unknown> } {
  const layouts: Record<string, unknown> = {};
  for (const [name, l] of Object.entries(stats.layouts)) {
    const days: Record<string, number[]> = {};
    for (const [d, t] of Object.entries(l.days)) days[d] = [t.runs, t.ms, t.chars, t.bestWpm, t.wpmSum, t.accSum];
    const stored: Record<string, unknown> = {
      base: l.base,
      runs: l.runs.map((r) => {
        const row: unknown[] = [r.at, r.where, r.ms, r.wpm, r.acc, r.chars];
        if (r.keys) row.push(runKeysJson(r.keys));
        return row;
      }),
      days,
    };
    const pairRuns = l.runs.filter((r) => r.pairs).map((r) => [r.at, r.where, runPairsJson(r.pairs!)]);
    if (pairRuns.length > 0) stored.pairRuns = pairRuns;
    if (l.pairBase && Object.keys(l.pairBase).length > 0) {
      stored.pairBase = Object.fromEntries(Object.entries(l.pairBase).map(([p, a]) => [p, [a.hits, a.misses, a.ema]]));
    }
    layouts[name] = stored;
  }
  return { version: KEY_STATS_VERSION, layouts };
}

/** The stored text of the figures. */
export function serializeKeyStats(stats: KeyStats): string {
  return JSON.stringify(storedKeyStats(stats));
}

// ---------------------------------------------------------------------------------------------
// Aggregates

interface MutableAggregate {
  hits: number;
  misses: number;
  ema: number | null;
  best: number | null;
  subs: Record<string, number>;
  shiftMissed: number;
  shiftHeld: number;
}

/** `a` with its Shift counts, left out when 0 so a table without any reads as it always did. */
function withShift<T extends KeyAggregate>(a: T, missed: number, held: number): KeyAggregate {
  const { shiftMissed: _m, shiftHeld: _h, ...rest } = a;
  return { ...rest, ...(missed > 0 && { shiftMissed: missed }), ...(held > 0 && { shiftHeld: held }) };
}

function keepMostFrequent(subs: Record<string, number>): Record<string, number> {
  const entries = Object.entries(subs);
  if (entries.length <= SUBS_KEPT) return subs;
  // Most frequent first; equal counts in key order, so the result does not depend on history order.
  entries.sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : 1));
  return Object.fromEntries(entries.slice(0, SUBS_KEPT));
}

function foldRunKeys(table: Map<string, MutableAggregate>, keys: RunKeyFigures): void {
  for (const [key, f] of Object.entries(keys)) {
    let a = table.get(key);
    if (!a) {
      a = { hits: 0, misses: 0, ema: null, best: null, subs: {}, shiftMissed: 0, shiftHeld: 0 };
      table.set(key, a);
    }
    a.hits += f.hits;
    a.misses += f.subs.length;
    if (f.meanMs !== null) {
      a.ema = a.ema === null ? f.meanMs : a.ema + EMA_ALPHA * (f.meanMs - a.ema);
      a.best = a.best === null ? a.ema : Math.min(a.best, a.ema);
    }
    for (const s of f.subs) {
      const slip = shiftSlip(key, s);
      if (slip === 'missed') a.shiftMissed++;
      else if (slip === 'held') a.shiftHeld++;
      else a.subs[s] = (a.subs[s] ?? 0) + 1;
    }
  }
}

function toTable(table: Map<string, MutableAggregate>): KeyTable {
  const out: Record<string, KeyAggregate> = {};
  for (const [k, a] of [...table].sort((x, y) => (x[0] < y[0] ? -1 : 1))) out[k] = withShift({ ...a, subs: keepMostFrequent(a.subs) }, a.shiftMissed, a.shiftHeld);
  return out;
}

function mutableCopy(base: KeyTable): Map<string, MutableAggregate> {
  return new Map(Object.entries(base).map(([k, a]) => [k, { ...a, subs: { ...a.subs }, shiftMissed: a.shiftMissed ?? 0, shiftHeld: a.shiftHeld ?? 0 }]));
}

/**
 * The per-key table: `base` (runs already folded) followed by the per-key figures of `runs`, in
 * the order given (oldest first). Runs without per-key figures add nothing.
 */
export function recomputeKeys(base: KeyTable, runs: readonly RunRecord[]): KeyTable {
  const table = mutableCopy(base);
  for (const run of runs) if (run.keys) foldRunKeys(table, run.keys);
  return toTable(table);
}

/**
 * The letter-pair table: `base` followed by the pairs of `runs`, oldest first, folded as keys
 * are (a moving average of each run's mean time).
 */
export function recomputePairs(base: PairTable | undefined, runs: readonly RunRecord[]): PairTable {
  const table = new Map<string, { hits: number; misses: number; ema: number | null }>(Object.entries(base ?? {}).map(([p, a]) => [p, { ...a }]));
  for (const run of runs) {
    if (!run.pairs) continue;
    for (const [pair, f] of Object.entries(run.pairs)) {
      let a = table.get(pair);
      if (!a) {
        a = { hits: 0, misses: 0, ema: null };
        table.set(pair, a);
      }
      a.hits += f.hits;
      a.misses += f.misses;
      if (f.meanMs !== null) a.ema = a.ema === null ? f.meanMs : Math.round((a.ema + EMA_ALPHA * (f.meanMs - a.ema)) * 10) / 10;
    }
  }
  return Object.fromEntries([...table].sort((x, y) => (x[0] < y[0] ? -1 : 1)));
}

// ---------------------------------------------------------------------------------------------
// Days

/** "YYYY-MM-DD" of an instant, in a time zone `offsetMinutes` ahead of UTC (negative: behind). */
export function dayKey(epochMs: number, offsetMinutes: number): string {
  return new Date(epochMs + offsetMinutes * 60000).toISOString().slice(0, 10);
}

/** The local calendar day of an instant; the page passes one built on its own time zone. */
export type DayOf = (epochMs: number) => string;

function addToDay(days: Record<string, DayTotals>, day: string, run: RunRecord): void {
  const d = days[day] ?? { runs: 0, ms: 0, chars: 0, bestWpm: 0, wpmSum: 0, accSum: 0 };
  days[day] = {
    runs: d.runs + 1,
    ms: d.ms + run.ms,
    chars: d.chars + run.chars,
    bestWpm: Math.max(d.bestWpm, run.wpm),
    wpmSum: d.wpmSum + run.wpm,
    accSum: d.accSum + run.acc,
  };
}

/**
 * `layout` with `run` added in time order. The history keeps the latest MAX_RUNS runs, the older
 * ones going into their day's totals; only the latest DETAIL_RUNS keep per-key figures, the older
 * ones' being folded into the base.
 */
export function addRun(layout: LayoutStats, run: RunRecord, dayOf: DayOf): LayoutStats {
  const runs = [...layout.runs];
  let at = runs.length;
  while (at > 0 && runs[at - 1]!.at > run.at) at--;
  runs.splice(at, 0, run);

  let days = layout.days;
  const leaving = runs.length - MAX_RUNS;
  if (leaving > 0) {
    const next = { ...days };
    for (const old of runs.slice(0, leaving)) addToDay(next, dayOf(Date.parse(old.at)), old);
    days = next;
  }
  const dropped = leaving > 0 ? runs.splice(0, leaving) : [];

  // Pairs fold first: a run past both windows gives its pairs to the pair base and its keys
  // to the key base, in the same order.
  const pairsEnd = runs.length - PAIR_DETAIL_RUNS;
  const pairFolding = dropped.filter((r) => r.pairs);
  for (let i = 0; i < pairsEnd; i++) {
    const r = runs[i]!;
    if (r.pairs) {
      pairFolding.push(r);
      const { pairs: _folded, ...rest } = r;
      runs[i] = rest;
    }
  }
  const detailEnd = runs.length - DETAIL_RUNS;
  const folding = [...dropped.filter((r) => r.keys)];
  for (let i = 0; i < detailEnd; i++) {
    const r = runs[i]!;
    if (r.keys) {
      folding.push(r);
      const { keys: _folded, ...summary } = r;
      runs[i] = summary;
    }
  }
  const base = folding.length > 0 ? recomputeKeys(layout.base, folding) : layout.base;
  const pairBase = pairFolding.length > 0 ? recomputePairs(layout.pairBase, pairFolding) : layout.pairBase;
  return pairBase === undefined ? { base, runs, days } : { base, runs, days, pairBase };
}

/** Runs folded into their days between two pauses when a long history is fitted in slices. */
const FOLDS_PER_PAUSE = 2000;

/**
 * `layout` as the history keeps it, in slices: at most MAX_RUNS runs, per-key figures on the
 * latest DETAIL_RUNS only, the rest folded as recording folds them. A layout that already fits
 * is returned as it is (a hand-made or foreign value may not fit).
 */
export function* fitHistorySteps(layout: LayoutStats, dayOf: DayOf): Generator<void, LayoutStats> {
  const { runs } = layout;
  const detailEnd = runs.length - DETAIL_RUNS;
  const pairsEnd = runs.length - PAIR_DETAIL_RUNS;
  let fits = runs.length <= MAX_RUNS;
  for (let i = 0; fits && i < detailEnd; i++) if (runs[i]!.keys) fits = false;
  for (let i = 0; fits && i < pairsEnd; i++) if (runs[i]!.pairs) fits = false;
  if (fits) return layout;
  // The runs leaving the history go into their days oldest first, as recording them one by one
  // would; the rest is one more recording.
  const leaving = Math.max(0, runs.length - MAX_RUNS);
  const days: Record<string, DayTotals> = { ...layout.days };
  let base = layout.base;
  let pairBase = layout.pairBase;
  for (let from = 0; from < leaving; from += FOLDS_PER_PAUSE) {
    const slice = runs.slice(from, Math.min(from + FOLDS_PER_PAUSE, leaving));
    for (const run of slice) addToDay(days, dayOf(Date.parse(run.at)), run);
    const keyed = slice.filter((r) => r.keys);
    if (keyed.length > 0) base = recomputeKeys(base, keyed);
    const paired = slice.filter((r) => r.pairs);
    if (paired.length > 0) pairBase = recomputePairs(pairBase, paired);
    yield;
  }
  const kept = runs.slice(leaving);
  const rest = { base, runs: kept.slice(0, -1), days };
  return addRun(pairBase === undefined ? rest : { ...rest, pairBase }, kept[kept.length - 1]!, dayOf);
}

/** `fitHistorySteps` at once. */
export function fitHistory(layout: LayoutStats, dayOf: DayOf): LayoutStats {
  const steps = fitHistorySteps(layout, dayOf);
  let step = steps.next();
  while (!step.done) step = steps.next();
  return step.value;
}

// ---------------------------------------------------------------------------------------------
// The store

export interface KeyStatsDeps {
  readonly storage: KeyValueStorage;
  readonly dayOf: DayOf;
  /** Diagnostic console: a fixed prefix and the error. */
  readonly log: (prefix: string, error: unknown) => void;
  /** The store refused a write or did not keep it: figures are not being saved. */
  readonly onSaveFailed: (error: unknown) => void;
  /** The stored text could not be read; it is kept unchanged under `aside`, and new figures start afresh. */
  readonly onSetAside: (aside: string, why: string) => void;
}

export const LOAD_FAILED = 'Failed to load keyStats:';
export const SAVE_FAILED = 'Failed to save keyStats:';
/** The console line for a text set aside under `aside`. */
export const setAsideLine = (aside: string): string => `keyStats could not be read; it is kept unchanged as ${aside}:`;
export const SET_ASIDE = setAsideLine(UNREADABLE_KEY);

/** What is wrong with an unreadable stored text, in words for the user. */
export function unreadableWhy(error: Error): string {
  return error instanceof Invalid ? error.message.replace(/^keyStats: /, '') : 'the text is not valid JSON';
}

export interface KeyStatsRead {
  readonly stats: KeyStats;
  /** A stored text that cannot be used, with why; `stats` are then empty. */
  readonly unreadable: { readonly text: string; readonly error: Error } | null;
  /** Reaching the store failed. */
  readonly failed: boolean;
}

/** Reads the stored figures. A missing value is no figures. */
export function readKeyStats(storage: KeyValueStorage): KeyStatsRead & { error?: unknown } {
  let text: string | null;
  try {
    text = storage.getItem(KEY_STATS_KEY);
  } catch (error) {
    return { stats: emptyKeyStats(), unreadable: null, failed: true, error };
  }
  if (text === null) return { stats: emptyKeyStats(), unreadable: null, failed: false };
  const parsed = parseKeyStats(text);
  return parsed.ok
    ? { stats: parsed.stats, unreadable: null, failed: false }
    : { stats: emptyKeyStats(), unreadable: { text, error: parsed.error }, failed: false };
}

export function createKeyStatsStore({ storage, dayOf, log, onSaveFailed, onSetAside }: KeyStatsDeps) {
  /**
   * Keeps an unreadable stored text aside, unchanged: under UNREADABLE_KEY, or the next numbered
   * key past other texts kept earlier (the same text is kept once). Says so, and gives false when
   * the copy cannot be made: the stored text must then stay where it is.
   */
  function setAside(text: string, error: Error): boolean {
    let aside = '';
    try {
      let n = 1;
      let kept = storage.getItem(asideKey(KEY_STATS_KEY, n));
      while (kept !== null && kept !== text) kept = storage.getItem(asideKey(KEY_STATS_KEY, ++n));
      aside = asideKey(KEY_STATS_KEY, n);
      if (kept === null) {
        if (!writeAndReadBack(storage, aside, text)) throw new WriteNotKept(aside);
        log(setAsideLine(aside), error);
      }
    } catch (failure) {
      log(SAVE_FAILED, failure);
      onSaveFailed(failure);
      return false;
    }
    onSetAside(aside, unreadableWhy(error));
    return true;
  }

  function write(stats: KeyStats): boolean {
    return saveKept(storage, KEY_STATS_KEY, serializeKeyStats(stats), (failure) => {
      log(SAVE_FAILED, failure);
      onSaveFailed(failure);
    });
  }

  return {
    /** The figures for the screens; an unusable stored text is logged and reads as none. */
    read(): KeyStats {
      const r = readKeyStats(storage);
      if (r.failed) log(LOAD_FAILED, r.error);
      if (r.unreadable) log(LOAD_FAILED, r.unreadable.error);
      return r.stats;
    },

    /** Adds a finished run to the layout's figures and writes the whole value back. */
    record(run: RunRecord, layout = LAYOUT): boolean {
      const r = readKeyStats(storage);
      if (r.failed) {
        log(SAVE_FAILED, r.error);
        return false;
      }
      // Nothing is overwritten that has not been kept elsewhere first.
      if (r.unreadable && !setAside(r.unreadable.text, r.unreadable.error)) return false;
      const next: KeyStats = { version: 1, layouts: { ...r.stats.layouts, [layout]: addRun(layoutOf(r.stats, layout), run, dayOf) } };
      return write(next);
    },

    /**
     * Keeps an unreadable stored text aside at once (the page starts with this), so that it is
     * said before a finished run replaces it; the stored text itself stays until then.
     */
    keepUnreadableAside(): void {
      const r = readKeyStats(storage);
      if (r.unreadable) setAside(r.unreadable.text, r.unreadable.error);
    },

    /** Replaces the whole stored value (a restore); validated first, written with the read-back rule. */
    replace(stats: KeyStats): boolean {
      return write(stats);
    },
  };
}

export type KeyStatsStore = ReturnType<typeof createKeyStatsStore>;
