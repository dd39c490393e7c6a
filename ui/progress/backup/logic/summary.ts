// What a backup holds, in the figures a person checks before restoring it: only what a restore
// would store (the entries it leaves out are listed apart).

import type { Backup, LeftOutList } from './backupFile';
import { completedChapterCount, isObject } from '../../../practice/logic/progressValues';

export interface BackupSummary {
  readonly savedAt: Date;
  readonly app: string;
  readonly levelsCompleted: number;
  /** Levels with a record that are not completed. */
  readonly levelsInProgress: number;
  readonly chaptersCompleted: number;
  /** Runs the statistics know of: those in the history and those kept only as day totals. */
  readonly runs: number;
  /** Texts of the typist's own, and speed tests kept. */
  readonly texts: number;
  readonly tests: number;
  /** The goal for a key's speed, in WPM; null when the file sets none. */
  readonly keyGoal: number | null;
}

const listLength = (value: unknown, member: string): number => {
  const list = isObject(value) ? value[member] : undefined;
  return Array.isArray(list) ? list.length : 0;
};

export function summarizeBackup(backup: Backup): BackupSummary {
  let levelsCompleted = 0;
  let levelsInProgress = 0;
  for (const record of Object.values(backup.data.typingProgress ?? {})) {
    if (!isObject(record)) continue;
    if (record.completed === true) levelsCompleted++;
    else levelsInProgress++;
  }
  let chaptersCompleted = 0;
  for (const record of Object.values(backup.data.storyProgress ?? {})) {
    if (!isObject(record)) continue;
    chaptersCompleted += completedChapterCount(record);
  }
  let runs = 0;
  for (const layout of Object.values(backup.statistics?.layouts ?? {})) {
    runs += layout.runs.length;
    for (const day of Object.values(layout.days)) runs += day.runs;
  }
  return {
    savedAt: new Date(backup.savedAt),
    app: backup.app,
    levelsCompleted,
    levelsInProgress,
    chaptersCompleted,
    runs,
    texts: listLength(backup.data.customTexts, 'texts'),
    tests: listLength(backup.data.testResults, 'results'),
    keyGoal: backup.data.keyGoal ?? null,
  };
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** The summary's lines as the page shows them. */
export function summaryLines(s: BackupSummary): string[] {
  return [
    `${plural(s.levelsCompleted, 'level', 'levels')} completed${s.levelsInProgress > 0 ? `, ${s.levelsInProgress} in progress` : ''}`,
    `${plural(s.chaptersCompleted, 'chapter', 'chapters')} completed`,
    `${plural(s.runs, 'text typed', 'texts typed')} in the statistics`,
    ...(s.texts > 0 ? [`${plural(s.texts, 'text', 'texts')} of your own`] : []),
    ...(s.tests > 0 ? [`${plural(s.tests, 'speed test', 'speed tests')}`] : []),
    ...(s.keyGoal !== null ? [`Goal per key: ${s.keyGoal} WPM`] : []),
  ];
}

/** What the preview says of the entries a restore leaves out; null when it leaves none out. */
export function leftOutNote(list: LeftOutList): string | null {
  if (list.count === 0) return null;
  const named = list.named.map((e) => `${e.what} (${e.why})`).join('; ');
  const more = list.count - list.named.length;
  return `${plural(list.count, 'entry', 'entries')} of the file cannot be used and will be left out: ${named}${more > 0 ? `; and ${more} more` : ''}.`;
}
