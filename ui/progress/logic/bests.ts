// Personal bests and the day's figures beside all time's, from the statistics' history.

import type { DayTotals, RunRecord } from '../../practice/logic/keyStats';
import { levelOf } from './runKinds';

export interface Best {
  readonly wpm: number;
  /** Unknown for a best kept only in a folded day's totals. */
  readonly acc: number | null;
  /** When and where; a best kept only in a folded day has the day and no place. */
  readonly at: string;
  readonly where: string | null;
}

export interface LevelBest extends Best {
  readonly level: number;
}

export interface Bests {
  readonly overall: Best | null;
  /** Levels with a run in the history, in level order. */
  readonly levels: readonly LevelBest[];
}

/** The fastest run, ties going to the more accurate one and then the earlier one. */
const better = (a: RunRecord, b: Best | undefined) => b === undefined || a.wpm > b.wpm || (a.wpm === b.wpm && a.acc > (b.acc ?? 0));

export function personalBests(runs: readonly RunRecord[], days: Readonly<Record<string, DayTotals>> = {}): Bests {
  let overall: Best | undefined;
  const levels = new Map<number, LevelBest>();
  for (const r of runs) {
    const best: Best = { wpm: r.wpm, acc: r.acc, at: r.at, where: r.where };
    if (better(r, overall)) overall = best;
    const level = levelOf(r.where);
    if (level !== null && better(r, levels.get(level))) levels.set(level, { ...best, level });
  }
  // A folded day counts only when it beats every run still in the history: those have a place.
  for (const [day, t] of Object.entries(days).sort(([a], [b]) => (a < b ? -1 : 1))) {
    if (t.runs > 0 && (overall === undefined || t.bestWpm > overall.wpm)) overall = { wpm: t.bestWpm, acc: null, at: day, where: null };
  }
  return { overall: overall ?? null, levels: [...levels.values()].sort((a, b) => a.level - b.level) };
}

export interface PeriodFigures {
  readonly runs: number;
  readonly ms: number;
  /** Means of the runs' speed and accuracy; null without runs. */
  readonly wpm: number | null;
  readonly accuracy: number | null;
  readonly bestWpm: number;
}

function figuresOf(list: Iterable<DayTotals>): PeriodFigures {
  let runs = 0;
  let ms = 0;
  let wpmSum = 0;
  let accSum = 0;
  let bestWpm = 0;
  for (const t of list) {
    runs += t.runs;
    ms += t.ms;
    wpmSum += t.wpmSum;
    accSum += t.accSum;
    bestWpm = Math.max(bestWpm, t.bestWpm);
  }
  return { runs, ms, wpm: runs > 0 ? wpmSum / runs : null, accuracy: runs > 0 ? accSum / runs : null, bestWpm };
}

/** Today's figures beside all time's, from the totals per local day. */
export function todayAndAllTime(totals: ReadonlyMap<string, DayTotals>, today: string): { today: PeriodFigures; allTime: PeriodFigures } {
  const t = totals.get(today);
  return { today: figuresOf(t ? [t] : []), allTime: figuresOf(totals.values()) };
}
