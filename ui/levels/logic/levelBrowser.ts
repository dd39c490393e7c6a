import type { Level, Sublevel } from '../../content/types';
import { matchesQuery } from '../../content/lookup';

/** The home screen's completion filter. */
export type LevelFilter = 'all' | 'completed' | 'incomplete';

/** What the browser reads of a stored level record; anything may be missing or mistyped. */
export interface StoredLevelRecord {
  readonly completed?: unknown;
  readonly completedSublevels?: unknown;
  readonly currentSublevel?: unknown;
  readonly wpm?: unknown;
  readonly accuracy?: unknown;
}

export type StoredProgress = Readonly<Record<string, StoredLevelRecord | undefined>>;

function recordOf(progress: StoredProgress, level: Level): StoredLevelRecord | undefined {
  const r = Object.prototype.hasOwnProperty.call(progress, String(level.id)) ? progress[String(level.id)] : undefined;
  return r !== null && typeof r === 'object' ? r : undefined;
}

export function isLevelCompleted(progress: StoredProgress, level: Level): boolean {
  return recordOf(progress, level)?.completed === true;
}

function passesFilter(progress: StoredProgress, level: Level, filter: LevelFilter): boolean {
  if (filter === 'all') return true;
  return isLevelCompleted(progress, level) === (filter === 'completed');
}

/** Levels passing both the filter and the search text, in catalogue order. */
export function listLevels(
  levels: readonly Level[],
  progress: StoredProgress,
  filter: LevelFilter,
  query: string,
): Level[] {
  return levels.filter((l) => passesFilter(progress, l, filter) && matchesQuery(l, query));
}

const isWhole = (v: unknown): v is number => typeof v === 'number' && Number.isInteger(v);

/** How many of the card's segments are filled. */
export function completedSublevelCount(progress: StoredProgress, level: Level): number {
  const total = level.sublevels.length;
  const r = recordOf(progress, level);
  if (r?.completed === true) return total;
  const k = isWhole(r?.completedSublevels) ? r.completedSublevels : isWhole(r?.currentSublevel) ? r.currentSublevel : 0;
  return Math.max(0, Math.min(total, k));
}

/** Stored best figures of a level, 0 where missing or not numbers. */
export function storedFigures(progress: StoredProgress, level: Level): { wpm: number; accuracy: number } {
  const r = recordOf(progress, level);
  const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  return { wpm: num(r?.wpm), accuracy: num(r?.accuracy) };
}

const clampPercent = (p: number) => Math.max(0, Math.min(100, p));

/** Width of the speed bar in percent: 150 WPM fills the track. */
export const wpmBarPercent = (wpm: number): number => clampPercent((wpm / 150) * 100);

export const accuracyBarPercent = (accuracy: number): number => clampPercent(accuracy);

/** The first two sublevels of a level, and how many more it has. */
export function sublevelPreview(level: Level): { shown: readonly Sublevel[]; remaining: number } {
  return { shown: level.sublevels.slice(0, 2), remaining: Math.max(0, level.sublevels.length - 2) };
}
