// What a restore by Replace would give up and what it would bring: the same counts for this
// computer's stored values and for the file's, so both can be shown side by side before it acts.

import type { BackupData } from './backupFile';
import { completedChapterCount, isObject } from '../../../practice/logic/progressValues';
import { validateKeyStats, type DayOf, type KeyStats } from '../../../practice/logic/keyStats';

export interface ProgressCounts {
  /** Levels with a record, and those of them completed. */
  readonly levels: number;
  readonly levelsCompleted: number;
  /** Stories with a chapter record, and the chapters completed in them. */
  readonly stories: number;
  readonly chaptersCompleted: number;
  /** Runs in the statistics (in the history and folded into days), and the days with practice. */
  readonly runs: number;
  readonly days: number;
}

function statisticsOf(data: BackupData): KeyStats | null {
  if (data.keyStats === undefined) return null;
  const v = validateKeyStats(data.keyStats);
  return v.ok ? v.stats : null;
}

/** The counts of a set of stored values; `statistics`, when given, are the values' figures already checked. */
export function progressCounts(data: BackupData, dayOf: DayOf, statistics?: KeyStats): ProgressCounts {
  let levels = 0;
  let levelsCompleted = 0;
  for (const record of Object.values(data.typingProgress ?? {})) {
    if (!isObject(record)) continue;
    levels++;
    if (record.completed === true) levelsCompleted++;
  }
  let stories = 0;
  let chaptersCompleted = 0;
  for (const record of Object.values(data.storyProgress ?? {})) {
    if (!isObject(record) || Object.keys(record).length === 0) continue;
    stories++;
    chaptersCompleted += completedChapterCount(record);
  }
  let runs = 0;
  const days = new Set<string>();
  for (const layout of Object.values((statistics ?? statisticsOf(data))?.layouts ?? {})) {
    runs += layout.runs.length;
    for (const r of layout.runs) days.add(dayOf(Date.parse(r.at)));
    for (const [day, t] of Object.entries(layout.days)) {
      runs += t.runs;
      if (t.runs > 0) days.add(day);
    }
  }
  return { levels, levelsCompleted, stories, chaptersCompleted, runs, days: days.size };
}

const plural = (n: number, one: string, many: string) => `${n.toLocaleString('en-US')} ${n === 1 ? one : many}`;

/** The Replace button's words: what on this computer it replaces. */
export function replaceLabel(here: ProgressCounts): string {
  if (here.levels + here.stories + here.runs === 0) return 'Replace';
  return `Replace ${plural(here.levels, 'level', 'levels')}, ${plural(here.stories, 'story', 'stories')}, ${plural(here.runs, 'run', 'runs')}`;
}

/** The rows of the side-by-side table: what is counted, here, and in the file. */
export function countRows(here: ProgressCounts, file: ProgressCounts): { label: string; here: string; file: string }[] {
  const n = (v: number) => v.toLocaleString('en-US');
  return [
    { label: 'Levels started', here: n(here.levels), file: n(file.levels) },
    { label: 'Levels completed', here: n(here.levelsCompleted), file: n(file.levelsCompleted) },
    { label: 'Stories started', here: n(here.stories), file: n(file.stories) },
    { label: 'Chapters completed', here: n(here.chaptersCompleted), file: n(file.chaptersCompleted) },
    { label: 'Runs', here: n(here.runs), file: n(file.runs) },
    { label: 'Days practiced', here: n(here.days), file: n(file.days) },
  ];
}
