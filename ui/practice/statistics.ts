import { createLazyScript } from './logic/lazyScript';
import type { RecordedPresses } from './logic/keyRecorder';
import type { RunFigures } from './logic/runFigures';
import type { FinishedRun } from './keyStatsStore';
import { saveFailureReason, storageProblems, type StorageProblem } from './storageProblem';

export type StatisticsPart = typeof import('./statisticsPart');

/** What the notice says when the statistics' script could not be loaded while runs waited for it. */
export function statisticsNotLoaded(error: unknown, waiting: number): { heading: string; reason: string } {
  const runs = waiting === 1 ? 'this run’s statistics wait' : `the statistics of ${waiting} runs wait`;
  return {
    heading: 'Statistics not saved yet:',
    reason: `the part of Clavora that records them could not be loaded (${saveFailureReason(error)}). Your level and story progress is saved; ${runs} and are saved after your next run`,
  };
}

/** The notice of a failed load, while it stands. */
let failedNotice: StorageProblem | null = null;

/**
 * The statistics' script, outside the main one: fetched as the page starts (the stored statistics
 * are checked then), and again by a finish or an idle typing screen when that failed.
 */
export const statistics = createLazyScript<StatisticsPart>({
  load: async () => {
    const part = await import('./statisticsPart');
    // The waiting runs are recorded now: the notice has no more to say.
    if (failedNotice !== null) storageProblems.resolve(failedNotice);
    failedNotice = null;
    return part;
  },
  onLoadFailed: (error, waiting) => {
    storageProblems.notice(statisticsNotLoaded(error, waiting));
    failedNotice = storageProblems.current();
  },
  log: (prefix, error) => console.error(prefix, error),
});

/**
 * Adds a finished run to the statistics of the layout it was typed on, and gives its figures to
 * `onFigures`: at once when the script is here (the screen has them with its panel), else once it
 * has loaded. The store is written after the panel is drawn.
 */
export function recordRun(presses: RecordedPresses, run: FinishedRun, layout: string, onFigures?: (figures: RunFigures) => void): void {
  statistics.run((part) => {
    const figures = part.runFigures(presses, run.text);
    onFigures?.(figures);
    window.setTimeout(() => part.recordFinishedRun(figures, run, layout), 0);
  });
}

/** Loads the statistics' script when the page is idle, so a run's finish finds it here. */
export function preloadStatistics(): void {
  if (statistics.now() !== null) return;
  const load = () => void statistics.load().catch(() => {});
  if (typeof window.requestIdleCallback === 'function') window.requestIdleCallback(load, { timeout: 2000 });
  else window.setTimeout(load, 200);
}
