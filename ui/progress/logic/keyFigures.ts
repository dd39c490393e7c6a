// What the progress screen says about each key: its figures, its colour on the heat map and
// which keys are the weakest.

import type { KeyAggregate, KeyTable } from '../../practice/logic/keyStats';

/** Below this many presses a key's figures say too little to colour or rank it. */
export const MIN_PRESSES = 20;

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
  /** Keys hit instead, most frequent first. */
  readonly hitInstead: readonly { readonly key: string; readonly count: number }[];
  readonly enough: boolean;
}

export function figuresOf(key: string, a: KeyAggregate): KeyFigures {
  const presses = a.hits + a.misses;
  const hitInstead = Object.entries(a.subs)
    .map(([k, count]) => ({ key: k, count }))
    .sort((x, y) => y.count - x.count || (x.key < y.key ? -1 : 1));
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
  const subs = new Map<string, number>();
  for (const p of parts) {
    hits += p.hits;
    misses += p.misses;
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
  });
}

export function median(values: readonly number[]): number | null {
  if (values.length === 0) return null;
  const s = [...values].sort((a, b) => a - b);
  const mid = s.length >> 1;
  return s.length % 2 ? s[mid]! : (s[mid - 1]! + s[mid]!) / 2;
}

/** The user's own median time per press over the keys with enough data. */
export function medianMs(figures: readonly KeyFigures[]): number | null {
  return median(figures.filter((f) => f.enough && f.ms !== null).map((f) => f.ms!));
}

/**
 * How weak a key is: its misses per 100 presses (five of them count as much as being twice as slow
 * as usual) plus its time per press against the user's own median. Higher is weaker.
 */
export function weakness(f: KeyFigures, medianTime: number | null): number {
  const slowness = f.ms !== null && medianTime !== null && medianTime > 0 ? f.ms / medianTime : 1;
  return f.missesPer100 / 5 + slowness;
}

/** The `count` weakest keys with enough data, weakest first. */
export function weakestKeys(figures: readonly KeyFigures[], count = 5, filter: (f: KeyFigures) => boolean = () => true): KeyFigures[] {
  const m = medianMs(figures);
  return figures
    .filter((f) => f.enough && filter(f))
    .map((f) => ({ f, score: weakness(f, m) }))
    .sort((a, b) => b.score - a.score || (a.f.key < b.f.key ? -1 : 1))
    .slice(0, count)
    .map((x) => x.f);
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

/** The figures of a key in one line, for its tooltip and its entry in the list. */
export function describeKey(f: KeyFigures | null, name: string): string {
  if (!f || !f.enough) {
    const presses = f?.presses ?? 0;
    return `${name}: not enough data (${presses} ${presses === 1 ? 'press' : 'presses'})`;
  }
  const parts = [`${name}: ${f.accuracy.toFixed(1)}% accurate`, `${f.presses} presses`];
  if (f.ms !== null) parts.push(`${Math.round(f.ms)} ms per press`);
  if (f.hitInstead.length > 0) parts.push(`hit instead: ${f.hitInstead.map((s) => keyName(s.key)).join(', ')}`);
  return parts.join(', ');
}
