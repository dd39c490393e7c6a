// One key over time: its figures in each run that kept per-key figures (the latest runs of the
// history), and per local day; and the target its speed is measured against.

import type { DayOf, RunRecord } from '../../practice/logic/keyStats';

export interface KeyPoint {
  readonly hits: number;
  readonly misses: number;
  /** Mean milliseconds per correct press; null when every press was a pause. */
  readonly ms: number | null;
  /** Percent of presses that were right. */
  readonly accuracy: number;
}

export interface KeyRunPoint extends KeyPoint {
  readonly at: string;
  readonly where: string;
}

export interface KeyDayPoint extends KeyPoint {
  readonly day: string;
}

const accuracyOf = (hits: number, misses: number) => (hits + misses === 0 ? 100 : (hits * 100) / (hits + misses));

/** The key's figures in every run that pressed it, oldest first. */
export function keyRuns(runs: readonly RunRecord[], key: string): KeyRunPoint[] {
  const out: KeyRunPoint[] = [];
  for (const r of runs) {
    const f = r.keys?.[key];
    if (!f || f.hits + f.subs.length === 0) continue;
    const misses = f.subs.length;
    out.push({ at: r.at, where: r.where, hits: f.hits, misses, ms: f.meanMs, accuracy: accuracyOf(f.hits, misses) });
  }
  return out;
}

/** The key's runs added up per local day: presses summed, times weighted by their hits. */
export function keyDays(points: readonly KeyRunPoint[], dayOf: DayOf): KeyDayPoint[] {
  const days = new Map<string, { hits: number; misses: number; timedHits: number; msSum: number }>();
  for (const p of points) {
    const day = dayOf(Date.parse(p.at));
    const d = days.get(day) ?? { hits: 0, misses: 0, timedHits: 0, msSum: 0 };
    d.hits += p.hits;
    d.misses += p.misses;
    if (p.ms !== null) {
      d.timedHits += p.hits;
      d.msSum += p.ms * p.hits;
    }
    days.set(day, d);
  }
  return [...days]
    .sort(([a], [b]) => (a < b ? -1 : 1))
    .map(([day, d]) => ({ day, hits: d.hits, misses: d.misses, ms: d.timedHits > 0 ? d.msSum / d.timedHits : null, accuracy: accuracyOf(d.hits, d.misses) }));
}

/** Every key some run kept figures for, in key order. */
export function keysWithRuns(runs: readonly RunRecord[]): string[] {
  const keys = new Set<string>();
  for (const r of runs) for (const k of Object.keys(r.keys ?? {})) keys.add(k);
  return [...keys].sort();
}

/** Where the typist's own goal for a key's speed is kept, in words per minute. */
export const KEY_GOAL_KEY = 'keyGoal';
export const GOAL_MIN = 5;
export const GOAL_MAX = 250;

/** A stored or typed goal; null when it is missing or not a whole number of WPM in range. */
export function parseGoal(text: string | null): number | null {
  if (text === null || !/^\s*\d{1,3}\s*$/.test(text)) return null;
  const wpm = Number(text);
  return wpm >= GOAL_MIN && wpm <= GOAL_MAX ? wpm : null;
}

/** Milliseconds per press at a speed in WPM (five characters to a word), and back. */
export const wpmToMs = (wpm: number): number => 12000 / wpm;

export interface KeyTarget {
  readonly ms: number;
  readonly from: 'goal' | 'median';
}

/** The typist's goal when they set one, else their own median over all keys; null without either. */
export function keyTarget(goalWpm: number | null, medianMs: number | null): KeyTarget | null {
  if (goalWpm !== null) return { ms: wpmToMs(goalWpm), from: 'goal' };
  return medianMs !== null && medianMs > 0 ? { ms: medianMs, from: 'median' } : null;
}
