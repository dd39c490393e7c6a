// What the progress screen says about each key: its figures, its colour on the heat map and
// which keys are the weakest.

import type { KeyAggregate, KeyTable, PairTable } from '../../practice/logic/keyStats';
import { shiftSlip } from '../../practice/logic/runFigures';

/**
 * Below this many presses a key's figures say too little to colour it; in the ranking it is
 * shown as needing more presses, its figures drawn toward the usual ones.
 */
export const MIN_PRESSES = 20;
/** How sure the ranking wants to be: z of a two-sided 95% interval. */
export const CONFIDENCE_Z = 1.96;
/** A key's time counts as this many presses at the user's median before its own are added. */
export const PRIOR_PRESSES = 20;

export interface KeyFigures {
  readonly key: string;
  readonly presses: number;
  readonly hits: number;
  readonly misses: number;
  /** Percent of presses that were right, 0–100. */
  readonly accuracy: number;
  readonly missesPer100: number;
  /** Moving average of milliseconds per correct press; null before any timed press. */
  readonly ms: number | null;
  readonly bestMs: number | null;
  /** Keys hit instead, most frequent first; Shift slips are counted apart. */
  readonly hitInstead: readonly { readonly key: string; readonly count: number }[];
  /** The right cap without Shift where Shift was asked (t for T, ; for :). */
  readonly shiftMissed: number;
  /** The right cap with Shift where none was asked (T for t, : for ;). */
  readonly shiftHeld: number;
  readonly enough: boolean;
}

export function figuresOf(key: string, a: KeyAggregate): KeyFigures {
  const presses = a.hits + a.misses;
  let shiftMissed = a.shiftMissed ?? 0;
  let shiftHeld = a.shiftHeld ?? 0;
  const hitInstead: { key: string; count: number }[] = [];
  // Tables folded before Shift was counted apart keep the pressed letter (t for T) among the keys.
  for (const [k, count] of Object.entries(a.subs)) {
    const slip = shiftSlip(key, k);
    if (slip === 'missed') shiftMissed += count;
    else if (slip === 'held') shiftHeld += count;
    else hitInstead.push({ key: k, count });
  }
  hitInstead.sort((x, y) => y.count - x.count || (x.key < y.key ? -1 : 1));
  return {
    key,
    presses,
    hits: a.hits,
    misses: a.misses,
    accuracy: presses === 0 ? 100 : (a.hits * 100) / presses,
    missesPer100: presses === 0 ? 0 : (a.misses * 100) / presses,
    ms: a.ema,
    bestMs: a.best,
    hitInstead,
    shiftMissed,
    shiftHeld,
    enough: presses >= MIN_PRESSES,
  };
}

/** Every key's figures, most pressed first. */
export function allFigures(table: KeyTable): KeyFigures[] {
  return Object.entries(table)
    .map(([k, a]) => figuresOf(k, a))
    .sort((x, y) => y.presses - x.presses || (x.key < y.key ? -1 : 1));
}

/** Figures of several characters on one key cap (a digit and its shifted symbol) as one key. */
export function combineFigures(key: string, parts: readonly KeyFigures[]): KeyFigures | null {
  if (parts.length === 0) return null;
  if (parts.length === 1) return { ...parts[0]!, key };
  let hits = 0;
  let misses = 0;
  let timedHits = 0;
  let msSum = 0;
  let best: number | null = null;
  let shiftMissed = 0;
  let shiftHeld = 0;
  const subs = new Map<string, number>();
  for (const p of parts) {
    hits += p.hits;
    misses += p.misses;
    shiftMissed += p.shiftMissed;
    shiftHeld += p.shiftHeld;
    if (p.ms !== null) {
      timedHits += p.hits;
      msSum += p.ms * p.hits;
    }
    if (p.bestMs !== null) best = best === null ? p.bestMs : Math.min(best, p.bestMs);
    for (const s of p.hitInstead) subs.set(s.key, (subs.get(s.key) ?? 0) + s.count);
  }
  return figuresOf(key, {
    hits,
    misses,
    ema: timedHits > 0 ? msSum / timedHits : null,
    best,
    subs: Object.fromEntries(subs),
    shiftMissed,
    shiftHeld,
  });
}

export function median(values: readonly number[]): number | null {
  if (values.length === 0) return null;
  const s = [...values].sort((a, b) => a - b);
  const mid = s.length >> 1;
  return s.length % 2 ? s[mid]! : (s[mid - 1]! + s[mid]!) / 2;
}

/** The user's own median time per press over the keys with enough data (any timed key before there are such). */
export function medianMs(figures: readonly KeyFigures[]): number | null {
  const timed = figures.filter((f) => f.ms !== null);
  const enough = timed.filter((f) => f.enough);
  return median((enough.length > 0 ? enough : timed).map((f) => f.ms!));
}

/**
 * The Wilson score interval of `k` events in `n` tries: the range the true rate lies in with the
 * given confidence. Few tries give a wide range, many a narrow one.
 */
export function wilsonInterval(k: number, n: number, z = CONFIDENCE_Z): { readonly low: number; readonly high: number } {
  if (n <= 0) return { low: 0, high: 1 };
  const p = k / n;
  const z2 = z * z;
  const centre = p + z2 / (2 * n);
  const spread = z * Math.sqrt((p * (1 - p)) / n + z2 / (4 * n * n));
  const d = 1 + z2 / n;
  return { low: Math.max(0, (centre - spread) / d), high: Math.min(1, (centre + spread) / d) };
}

/**
 * A time drawn toward the median by `prior` samples at the median: a key or pair typed a few
 * times says little about its speed, one typed a hundred times stands nearly as measured.
 */
export function shrunkMs(ms: number, samples: number, medianTime: number, prior = PRIOR_PRESSES): number {
  return (ms * samples + medianTime * prior) / (samples + prior);
}

/**
 * How weak a key is, as far as its presses show it: the miss rate it has at least (the low end of
 * its Wilson interval, per 100 presses; five count as much as being twice as slow as usual) plus
 * its time against the user's own median, drawn toward the median while presses are few. A
 * stray miss in a few presses hardly moves it; steady misses in few presses do. Higher is weaker.
 */
export function weakness(f: KeyFigures, medianTime: number | null): number {
  const missesAtLeast = wilsonInterval(f.misses, f.presses).low * 100;
  const slowness = f.ms !== null && medianTime !== null && medianTime > 0 ? shrunkMs(f.ms, f.hits, medianTime) / medianTime : 1;
  return missesAtLeast / 5 + slowness;
}

/**
 * The `count` weakest keys, weakest first: every key pressed at least once is ranked by its
 * weakness; those under MIN_PRESSES stay in with `enough` false, to be shown as needing more presses.
 */
export function weakestKeys(figures: readonly KeyFigures[], count = 5, filter: (f: KeyFigures) => boolean = () => true): KeyFigures[] {
  const m = medianMs(figures);
  return figures
    .filter((f) => f.presses > 0 && filter(f))
    .map((f) => ({ f, score: weakness(f, m) }))
    .sort((a, b) => b.score - a.score || (a.f.key < b.f.key ? -1 : 1))
    .slice(0, count)
    .map((x) => x.f);
}

// ---------------------------------------------------------------------------------------------
// Letter pairs

/** A pair is ranked once it has been typed this many times. */
export const MIN_PAIR_SAMPLES = 5;
/** A pair's time counts as this many samples at the median pair time before its own. */
export const PAIR_PRIOR = 10;

export interface PairFigures {
  /** Two lower-case letters, the first typed first. */
  readonly pair: string;
  readonly hits: number;
  readonly misses: number;
  readonly missesPer100: number;
  /** Moving average of milliseconds from the first letter to the second; null before any clean one. */
  readonly ms: number | null;
  readonly enough: boolean;
}

export function allPairFigures(table: PairTable): PairFigures[] {
  return Object.entries(table).map(([pair, a]) => {
    const presses = a.hits + a.misses;
    return { pair, hits: a.hits, misses: a.misses, missesPer100: presses === 0 ? 0 : (a.misses * 100) / presses, ms: a.ema, enough: a.hits >= MIN_PAIR_SAMPLES };
  });
}

/** The median time of the timed pairs with enough samples (any timed pair before there are such). */
export function pairMedianMs(pairs: readonly PairFigures[]): number | null {
  const timed = pairs.filter((p) => p.ms !== null);
  const enough = timed.filter((p) => p.enough);
  return median((enough.length > 0 ? enough : timed).map((p) => p.ms!));
}

/**
 * The `count` slowest pairs with at least MIN_PAIR_SAMPLES samples, slowest first, by their time
 * drawn toward the median pair time (PAIR_PRIOR samples of it), so a pair met a few times ranks
 * by what its samples show for sure.
 */
export function slowestPairs(pairs: readonly PairFigures[], count = 10): PairFigures[] {
  const m = pairMedianMs(pairs);
  if (m === null) return [];
  return pairs
    .filter((p) => p.enough && p.ms !== null)
    .map((p) => ({ p, score: shrunkMs(p.ms!, p.hits, m, PAIR_PRIOR) }))
    .sort((a, b) => b.score - a.score || (a.p.pair < b.p.pair ? -1 : 1))
    .slice(0, count)
    .map((x) => x.p);
}

// ---------------------------------------------------------------------------------------------
// Heat map

export type HeatMode = 'accuracy' | 'speed';

/**
 * Five steps from strong to weak (ColorBrewer RdYlBu, safe for the common colour-vision
 * deficiencies), each with a text colour that reads on it.
 */
export const HEAT_STEPS: readonly { readonly fill: string; readonly ink: string; readonly label: string }[] = [
  { fill: '#2c7bb6', ink: '#ffffff', label: 'strong' },
  { fill: '#abd9e9', ink: '#111827', label: 'good' },
  { fill: '#ffffbf', ink: '#111827', label: 'fair' },
  { fill: '#fdae61', ink: '#111827', label: 'weak' },
  { fill: '#d7191c', ink: '#ffffff', label: 'weakest' },
];

/** Accuracy at or above each bound gives the step of the same index. */
const ACCURACY_BOUNDS = [98, 95, 92, 88];
/** Time per press, as a share of the median, at or below each bound. */
const SPEED_BOUNDS = [0.8, 0.95, 1.1, 1.3];

/** The heat step (0 strong … 4 weakest) of a key, or null when it has too few presses to say. */
export function heatStep(f: KeyFigures | null, mode: HeatMode, medianTime: number | null): number | null {
  if (!f || !f.enough) return null;
  if (mode === 'accuracy') {
    const i = ACCURACY_BOUNDS.findIndex((b) => f.accuracy >= b);
    return i === -1 ? 4 : i;
  }
  if (f.ms === null || medianTime === null || medianTime <= 0) return null;
  const ratio = f.ms / medianTime;
  const i = SPEED_BOUNDS.findIndex((b) => ratio <= b);
  return i === -1 ? 4 : i;
}

/** A key as people name it. */
export function keyName(key: string): string {
  if (key === ' ') return 'Space';
  return key.length === 1 && key >= 'a' && key <= 'z' ? key.toUpperCase() : key;
}

/** Words per minute of a time per press (five characters to a word). */
export function msToWpm(ms: number): number {
  return Math.round(12000 / ms);
}

/** The Shift slips of a key in words: "Shift missed ×2, Shift held ×1"; empty without any. */
export function shiftText(f: Pick<KeyFigures, 'shiftMissed' | 'shiftHeld'>): string {
  const parts: string[] = [];
  if (f.shiftMissed > 0) parts.push(`Shift missed ×${f.shiftMissed}`);
  if (f.shiftHeld > 0) parts.push(`Shift held ×${f.shiftHeld}`);
  return parts.join(', ');
}

/** The keys hit instead with their counts, then the Shift slips: "W ×7, A ×3, Shift missed ×2"; empty without any. */
export function hitInsteadText(f: Pick<KeyFigures, 'hitInstead' | 'shiftMissed' | 'shiftHeld'>): string {
  return [...f.hitInstead.map((s) => `${keyName(s.key)} ×${s.count}`), shiftText(f)].filter(Boolean).join(', ');
}

/** The figures of a key in one line, for its tooltip and its entry in the list. */
export function describeKey(f: KeyFigures | null, name: string): string {
  if (!f || !f.enough) {
    const presses = f?.presses ?? 0;
    return `${name}: not enough data (${presses} ${presses === 1 ? 'press' : 'presses'})`;
  }
  const parts = [`${name}: ${f.accuracy.toFixed(1)}% accurate`, `${f.presses} presses`];
  if (f.ms !== null) parts.push(`${Math.round(f.ms)} ms per press`);
  if (f.hitInstead.length > 0) parts.push(`hit instead: ${f.hitInstead.map((s) => keyName(s.key)).join(', ')}`);
  const shift = shiftText(f);
  if (shift) parts.push(shift);
  return parts.join(', ');
}
