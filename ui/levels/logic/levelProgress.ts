// How far each level has got and its best figures, kept as one JSON text under "typingProgress".
// The whole value is read afresh on every use and written back whole; nothing is cached.

import { saveKept, unusableStoredValue, type KeyValueStorage } from '../../practice/logic/storage';
import {
  isObject,
  levelProgressSlot,
  readTypingProgress,
  TYPING_PROGRESS_KEY,
  type Json,
  type StoredObjectRead,
} from '../../practice/logic/progressValues';

export type { KeyValueStorage };
export { readTypingProgress, TYPING_PROGRESS_KEY };

/** One level's record as this module writes it. Stored records may lack fields or hold other types. */
export interface LevelProgress {
  completed: boolean;
  currentSublevel: number;
  completedSublevels: number;
  wpm?: number;
  accuracy?: number;
  lastUpdated?: string;
  lastCompleted?: string;
}

export type ProgressRead = StoredObjectRead;

export interface LevelProgressDeps {
  readonly storage: KeyValueStorage;
  /** Wall-clock milliseconds. */
  readonly now: () => number;
  /** Diagnostic console: a fixed prefix and the error. */
  readonly log: (prefix: string, error: unknown) => void;
  /** The store refused a write or did not keep it: progress is not being saved. */
  readonly onSaveFailed: (error: unknown) => void;
  /** The layout whose levels are typed: US and UK under "typingProgress", others under "layoutProgress". */
  readonly layout?: string;
}

export const LOAD_FAILED = 'Failed to load typingProgress:';
export const SAVE_FAILED = 'Failed to save typingProgress:';

function numberOr0(v: unknown): number {
  return typeof v === 'number' && Number.isFinite(v) ? v : 0;
}

/** The record stored for a level, as stored (fields unchecked), or undefined. */
export function levelRecord(progress: Json, levelId: number): Json | undefined {
  const rec = progress[String(levelId)];
  return isObject(rec) ? rec : undefined;
}

/** 0-based sublevel at which a level of `total` sublevels resumes, from its stored record. */
export function resumeIndexOf(record: Json | undefined, total: number): number {
  if (!record || record.completed === true) return 0;
  const stored = Number.isInteger(record.currentSublevel)
    ? (record.currentSublevel as number)
    : Number.isInteger(record.completedSublevels)
      ? (record.completedSublevels as number)
      : 0;
  return Math.min(Math.max(stored, 0), total - 1);
}

export function createLevelProgressStore({ storage, now, log, onSaveFailed, layout = 'us' }: LevelProgressDeps) {
  const slot = levelProgressSlot(layout);
  const loadFailed = `Failed to load ${slot.key}:`;
  const saveFailed = `Failed to save ${slot.key}:`;
  const stamp = () => new Date(now()).toISOString();

  // Read, change one record, write the whole value back; abandoned (and logged) when the stored
  // text is unusable, so the stored value is never damaged. A write the store refuses or does not
  // keep is logged and reported too.
  function update(levelId: number, change: (prev: Json) => Json): boolean {
    const read = slot.read(storage);
    if (!read.writable) {
      log(saveFailed, read.failed ? read.error : new Error('the stored value is not a JSON object'));
      // Damaged text blocks every save until the user decides: say so, never silently.
      const damaged = unusableStoredValue(storage, slot.key);
      if (damaged) onSaveFailed(damaged);
      return false;
    }
    const key = String(levelId);
    const prev = levelRecord(read.value, levelId) ?? {};
    // Integer-like member names keep ascending order in JSON.stringify by themselves.
    const next = { ...read.value, [key]: change(prev) };
    return saveKept(storage, slot.key, slot.textFor(storage, next), (failure) => {
      log(saveFailed, failure);
      onSaveFailed(failure);
    });
  }

  return {
    /** Resume index for the level screen; logs and gives 0 when the stored text cannot be read. */
    resumeIndex(levelId: number, total: number): number {
      const read = slot.read(storage);
      if (read.failed) {
        log(loadFailed, read.error);
        return 0;
      }
      return resumeIndexOf(levelRecord(read.value, levelId), total);
    },

    /** Sublevel `index` (not the last of `total`) has been finished. */
    recordSublevelCompletion(levelId: number, index: number, total: number): boolean {
      const next = Math.min(index + 1, total - 1);
      return update(levelId, (prev) => ({
        ...prev,
        completed: false,
        currentSublevel: next,
        completedSublevels: Math.max(numberOr0(prev.completedSublevels), next),
        lastUpdated: stamp(),
      }));
    },

    /** The last sublevel has been finished with these level averages; best figures are kept. */
    recordLevelCompletion(levelId: number, total: number, wpm: number, accuracy: number): boolean {
      return update(levelId, (prev) => ({
        ...prev,
        completed: true,
        currentSublevel: total - 1,
        completedSublevels: total - 1,
        wpm: Math.max(wpm, numberOr0(prev.wpm)),
        accuracy: Math.max(accuracy, numberOr0(prev.accuracy), 0),
        lastCompleted: stamp(),
      }));
    },
  };
}

export type LevelProgressStore = ReturnType<typeof createLevelProgressStore>;
