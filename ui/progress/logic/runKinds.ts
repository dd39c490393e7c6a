// What kind of practice a run was, read from the place it records ("level 12, sublevel 3",
// "The Tiger King, chapter 2, segment 1", "practice"), and the charts' filters over those kinds.

import type { LayoutStats, RunRecord } from '../../practice/logic/keyStats';

export type RunKind = 'level' | 'story' | 'drill' | 'other';
export type RunFilter = 'all' | 'level' | 'story' | 'drill';

export const RUN_FILTERS: readonly { readonly filter: RunFilter; readonly label: string }[] = [
  { filter: 'all', label: 'All' },
  { filter: 'level', label: 'Levels' },
  { filter: 'story', label: 'Stories' },
  { filter: 'drill', label: 'Drills' },
];

const LEVEL = /^level (\d+), sublevel \d+$/;
const STORY = /, chapter \d+, segment \d+$/;

export function runKind(where: string): RunKind {
  if (LEVEL.test(where)) return 'level';
  if (where === 'practice') return 'drill';
  if (STORY.test(where)) return 'story';
  return 'other';
}

/** The level a run was typed in; null for any other run. */
export function levelOf(where: string): number | null {
  const m = LEVEL.exec(where);
  return m ? Number(m[1]) : null;
}

export function filterRuns(runs: readonly RunRecord[], filter: RunFilter): RunRecord[] {
  return filter === 'all' ? [...runs] : runs.filter((r) => runKind(r.where) === filter);
}

/**
 * The layout's history seen through a filter. Days folded out of the history keep no places, so
 * only "all" counts them.
 */
export function filterLayout(layout: LayoutStats, filter: RunFilter): LayoutStats {
  return filter === 'all' ? layout : { base: layout.base, runs: filterRuns(layout.runs, filter), days: {} };
}
