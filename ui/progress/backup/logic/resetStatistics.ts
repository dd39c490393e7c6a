// Resetting the statistics of one keyboard layout: the other layouts' figures, and level and
// story progress (other stored values), are left as they are.

import type { KeyStats, LayoutStats } from '../../../practice/logic/keyStats';

export function withoutLayout(stats: KeyStats, layout: string): KeyStats {
  const layouts: Record<string, LayoutStats> = { ...stats.layouts };
  delete layouts[layout];
  return { version: 1, layouts };
}

/** Runs the layout's statistics hold: those in the history and those folded into days. */
export function layoutRuns(stats: KeyStats, layout: string): number {
  const l = stats.layouts[layout];
  if (!l) return 0;
  return l.runs.length + Object.values(l.days).reduce((n, d) => n + d.runs, 0);
}
