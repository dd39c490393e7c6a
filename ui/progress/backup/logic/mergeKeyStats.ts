// Merging the statistics of a backup into those stored, layout by layout: the run histories are
// united, a run both sides hold counted once (the same time and place is the same run), and the
// history is then trimmed and its per-key figures folded by the statistics' own rules, so the
// per-key table is recomputed from the merged history.
//
// What can no longer be told apart is not counted twice: of two folded per-key tables (runs
// that have lost their per-key figures) the larger is kept, and of two totals of one day the one
// with more runs. A run that leaves the merged history for a day that already has totals is not
// added to them again. Merging the same file twice therefore changes nothing the second time.
// Letter pairs ride on their runs and fold with them; of two folded pair tables the larger is kept.

import {
  addRun,
  MAX_RUNS,
  type DayOf,
  type DayTotals,
  type KeyStats,
  type KeyTable,
  type LayoutStats,
  type PairTable,
  type RunRecord,
} from '../../../practice/logic/keyStats';

const runId = (r: RunRecord) => `${r.at}\u0000${r.where}`;

function weight(table: KeyTable): number {
  let n = 0;
  for (const a of Object.values(table)) n += a.hits + a.misses;
  return n;
}

function pairWeight(table: PairTable | undefined): number {
  let n = 0;
  for (const a of Object.values(table ?? {})) n += a.hits + a.misses;
  return n;
}

function mergeDays(current: LayoutStats['days'], incoming: LayoutStats['days']): Record<string, DayTotals> {
  const out = new Map<string, DayTotals>(Object.entries(current));
  for (const [day, totals] of Object.entries(incoming)) {
    const here = out.get(day);
    if (!here || totals.runs > here.runs) out.set(day, totals);
  }
  return Object.fromEntries(out) as Record<string, DayTotals>;
}

function mergeLayout(current: LayoutStats, incoming: LayoutStats, dayOf: DayOf): LayoutStats {
  const byId = new Map<string, RunRecord>();
  for (const r of current.runs) byId.set(runId(r), r);
  for (const r of incoming.runs) if (!byId.has(runId(r))) byId.set(runId(r), r);
  // Oldest first; runs of one instant keep the current side's order before the backup's.
  const runs = [...byId.values()].sort((a, b) => (a.at < b.at ? -1 : a.at > b.at ? 1 : 0));

  const days = mergeDays(current.days, incoming.days);
  const base = weight(incoming.base) > weight(current.base) ? incoming.base : current.base;
  // Folded letter pairs likewise: the larger table is kept, never both added.
  const pairBase = pairWeight(incoming.pairBase) > pairWeight(current.pairBase) ? incoming.pairBase : current.pairBase;

  // Runs beyond the history's length whose day already has totals are in those totals already.
  const leaving = runs.length - MAX_RUNS;
  const kept = leaving > 0 ? runs.filter((r, i) => i >= leaving || !Object.hasOwn(days, dayOf(Date.parse(r.at)))) : runs;
  const folded = pairBase === undefined ? { base, days } : { base, days, pairBase };
  if (kept.length === 0) return { ...folded, runs: [] };
  // Adding the latest run trims the history and folds per-key and pair figures as every recorded run does.
  const latest = kept[kept.length - 1]!;
  return addRun({ ...folded, runs: kept.slice(0, -1) }, latest, dayOf);
}

export function mergeKeyStats(current: KeyStats, incoming: KeyStats, dayOf: DayOf): KeyStats {
  const layouts = new Map<string, LayoutStats>(Object.entries(current.layouts));
  for (const [name, layout] of Object.entries(incoming.layouts)) {
    const here = layouts.get(name);
    layouts.set(name, here ? mergeLayout(here, layout, dayOf) : layout);
  }
  return { version: 1, layouts: Object.fromEntries(layouts) };
}
