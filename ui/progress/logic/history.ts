// The run history as the progress screen draws it: per run, per day, the calendar and totals.
// Days are local calendar days, worked out when the screen is drawn by the `dayOf` passed in.

import type { DayOf, DayTotals, LayoutStats, RunRecord } from '../../practice/logic/keyStats';

export interface Point {
  readonly x: number;
  readonly y: number;
}

export interface RunSeries {
  /** The runs shown, oldest first. */
  readonly runs: readonly RunRecord[];
  readonly wpm: readonly number[];
  readonly accuracy: readonly number[];
  readonly wpmAverage: readonly number[];
  readonly accuracyAverage: readonly number[];
}

/** Mean of each value with the `window - 1` before it (fewer at the start). */
export function movingAverage(values: readonly number[], window: number): number[] {
  const out: number[] = [];
  let sum = 0;
  for (let i = 0; i < values.length; i++) {
    sum += values[i]!;
    if (i >= window) sum -= values[i - window]!;
    out.push(sum / Math.min(i + 1, window));
  }
  return out;
}

/**
 * Mean of the values among each one and the `window - 1` before it, days without a value left
 * out; null where the window holds none.
 */
export function windowMean(values: readonly (number | null)[], window: number): (number | null)[] {
  return values.map((_, i) => {
    let sum = 0;
    let n = 0;
    for (let j = Math.max(0, i - window + 1); j <= i; j++) {
      const v = values[j];
      if (v !== null && v !== undefined) {
        sum += v;
        n++;
      }
    }
    return n > 0 ? sum / n : null;
  });
}

export const RUNS_SHOWN = 200;
export const RUN_AVERAGE = 10;

export function runSeries(runs: readonly RunRecord[], count = RUNS_SHOWN, window = RUN_AVERAGE): RunSeries {
  const shown = runs.slice(-count);
  const wpm = shown.map((r) => r.wpm);
  const accuracy = shown.map((r) => r.acc);
  return { runs: shown, wpm, accuracy, wpmAverage: movingAverage(wpm, window), accuracyAverage: movingAverage(accuracy, window) };
}

/** "YYYY-MM-DD" `n` days after (or before) `day`. */
export function shiftDay(day: string, n: number): string {
  const [y, m, d] = day.split('-').map(Number) as [number, number, number];
  return new Date(Date.UTC(y, m - 1, d + n)).toISOString().slice(0, 10);
}

const NO_DAY: DayTotals = { runs: 0, ms: 0, chars: 0, bestWpm: 0, wpmSum: 0, accSum: 0 };

/** Totals per local day: the folded days and the runs of the history together. */
export function dayTotals(layout: LayoutStats, dayOf: DayOf): Map<string, DayTotals> {
  const out = new Map<string, DayTotals>(Object.entries(layout.days));
  for (const r of layout.runs) {
    const day = dayOf(Date.parse(r.at));
    const d = out.get(day) ?? NO_DAY;
    out.set(day, {
      runs: d.runs + 1,
      ms: d.ms + r.ms,
      chars: d.chars + r.chars,
      bestWpm: Math.max(d.bestWpm, r.wpm),
      wpmSum: d.wpmSum + r.wpm,
      accSum: d.accSum + r.acc,
    });
  }
  return out;
}

export interface DayPoint {
  readonly day: string;
  readonly runs: number;
  /** Mean speed and accuracy of the day's runs; null on a day without runs. */
  readonly wpm: number | null;
  readonly accuracy: number | null;
  readonly minutes: number;
}

/** The `count` days up to and including `today`, oldest first. */
export function daySeries(totals: ReadonlyMap<string, DayTotals>, today: string, count: number): DayPoint[] {
  const out: DayPoint[] = [];
  for (let i = count - 1; i >= 0; i--) {
    const day = shiftDay(today, -i);
    const t = totals.get(day);
    out.push(
      t && t.runs > 0
        ? { day, runs: t.runs, wpm: t.wpmSum / t.runs, accuracy: t.accSum / t.runs, minutes: t.ms / 60000 }
        : { day, runs: 0, wpm: null, accuracy: null, minutes: 0 },
    );
  }
  return out;
}

/** Day of the week, 0 for Monday. */
function weekday(day: string): number {
  const [y, m, d] = day.split('-').map(Number) as [number, number, number];
  return (new Date(Date.UTC(y, m - 1, d)).getUTCDay() + 6) % 7;
}

/** Days in a row with practice, ending today (or yesterday, when today has none yet). */
export function currentStreak(totals: ReadonlyMap<string, DayTotals>, today: string): number {
  let streak = 0;
  let day = (totals.get(today)?.runs ?? 0) > 0 ? today : shiftDay(today, -1);
  while ((totals.get(day)?.runs ?? 0) > 0) {
    streak++;
    day = shiftDay(day, -1);
  }
  return streak;
}

/** The most days in a row with practice anywhere in the history. */
export function longestStreak(totals: ReadonlyMap<string, DayTotals>): number {
  const days = [...totals].filter(([, t]) => t.runs > 0).map(([d]) => d).sort();
  let best = 0;
  let run = 0;
  for (let i = 0; i < days.length; i++) {
    run = i > 0 && shiftDay(days[i - 1]!, 1) === days[i] ? run + 1 : 1;
    best = Math.max(best, run);
  }
  return best;
}

export interface Calendar {
  /** Columns of seven days, Monday first; days after today are null. */
  readonly weeks: readonly (readonly (DayPoint | null)[])[];
  /** Days in a row with practice, ending today (or yesterday, when today has none yet). */
  readonly streak: number;
  /** The most days in a row with practice, ever. */
  readonly longestStreak: number;
  readonly maxMinutes: number;
}

/** A year of weeks, so the calendar reaches back to the same week last year. */
export const CALENDAR_WEEKS = 53;

export function calendar(totals: ReadonlyMap<string, DayTotals>, today: string, weeksShown = CALENDAR_WEEKS): Calendar {
  const lastMonday = shiftDay(today, -weekday(today));
  const first = shiftDay(lastMonday, -7 * (weeksShown - 1));
  const count = 7 * (weeksShown - 1) + weekday(today) + 1;
  const days = daySeries(totals, today, count);
  if (days[0]?.day !== first) throw new Error('calendar does not start on a Monday');
  const weeks: (DayPoint | null)[][] = [];
  for (let w = 0; w < weeksShown; w++) {
    const col: (DayPoint | null)[] = [];
    for (let d = 0; d < 7; d++) col.push(days[w * 7 + d] ?? null);
    weeks.push(col);
  }
  return { weeks, streak: currentStreak(totals, today), longestStreak: longestStreak(totals), maxMinutes: Math.max(0, ...days.map((d) => d.minutes)) };
}

export interface Totals {
  readonly ms: number;
  readonly chars: number;
  readonly runs: number;
  readonly bestWpm: number;
}

export function totals(layout: LayoutStats): Totals {
  let ms = 0;
  let chars = 0;
  let runs = 0;
  let bestWpm = 0;
  for (const d of Object.values(layout.days)) {
    ms += d.ms;
    chars += d.chars;
    runs += d.runs;
    bestWpm = Math.max(bestWpm, d.bestWpm);
  }
  for (const r of layout.runs) {
    ms += r.ms;
    chars += r.chars;
    runs++;
    bestWpm = Math.max(bestWpm, r.wpm);
  }
  return { ms, chars, runs, bestWpm };
}

/** "3 h 25 min", "12 min", "40 s". */
export function formatDuration(ms: number): string {
  const s = Math.round(ms / 1000);
  if (s < 60) return `${s} s`;
  const min = Math.round(s / 60);
  if (min < 60) return `${min} min`;
  return `${Math.floor(min / 60)} h ${min % 60} min`;
}
