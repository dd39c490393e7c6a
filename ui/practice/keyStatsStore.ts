import { createKeyStatsStore, KEY_STATS_KEY, LAYOUT, type DayOf } from './logic/keyStats';
import type { RunFigures } from './logic/runFigures';
import { shownPercent, type SublevelResult } from './logic/engine';
import { pageStorage } from './pageStorage';
import { reportSaveFailure, storageProblems } from './storageProblem';

/** The local calendar day of an instant, in the time zone the page runs in. */
export const localDay: DayOf = (epochMs) => {
  const d = new Date(epochMs);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
};

/** The page's per-key statistics; every call reads the stored value afresh. */
export const keyStatsStore = createKeyStatsStore({
  storage: pageStorage,
  dayOf: localDay,
  log: (prefix, error) => console.error(prefix, error),
  onSaveFailed: reportSaveFailure,
  onSetAside: (aside, why) =>
    storageProblems.reportSetAside(
      { heading: 'Statistics could not be read:', value: 'saved statistics', fresh: 'your next run starts new statistics' },
      KEY_STATS_KEY,
      aside,
      why,
    ),
});

export interface FinishedRun {
  readonly text: string;
  readonly startTime: number;
  readonly endTime: number;
  readonly result: SublevelResult;
  /** Where it was typed: "level 12, sublevel 3", "practice", … */
  readonly where: string;
}

/** Adds a finished run and its per-key and letter-pair figures to the statistics of the layout it was typed on. */
export function recordFinishedRun({ keys, pairs }: RunFigures, run: FinishedRun, layout = LAYOUT): boolean {
  return keyStatsStore.record(
    {
    at: new Date(run.endTime).toISOString(),
    where: run.where,
    ms: Math.max(0, run.endTime - run.startTime),
    wpm: run.result.wpm,
    acc: shownPercent(run.result.accuracy),
    chars: run.text.length,
    keys,
    ...(Object.keys(pairs).length > 0 && { pairs }),
    },
    layout,
  );
}
