// How far each chapter of each story has got and its best figures, kept as one JSON text under
// "storyProgress": story key -> { "chapter-<id>": ChapterProgress }. The whole value is read afresh
// on every use and written back whole; nothing is cached. Only the chapter screen writes it.

import { saveKept, unusableStoredValue, type KeyValueStorage } from '../../practice/logic/storage';
import { roundHalfUp } from '../../practice/logic/engine';
import {
  completedChapterCount,
  isObject,
  readStoryProgress,
  STORY_PROGRESS_KEY,
  type Json,
  type StoredObjectRead,
} from '../../practice/logic/progressValues';

export type { KeyValueStorage };
export { completedChapterCount, readStoryProgress, STORY_PROGRESS_KEY };

/** One chapter's entry as this module writes it: always whole, fields in this order. */
export interface ChapterProgress {
  completed: boolean;
  currentSublevel: number;
  wpm: number;
  accuracy: number;
  lastCompleted: string;
}

export type StoryProgressRead = StoredObjectRead;

export interface StoryProgressDeps {
  readonly storage: KeyValueStorage;
  /** Wall-clock milliseconds. */
  readonly now: () => number;
  /** Diagnostic console: a fixed prefix and the error. */
  readonly log: (prefix: string, error: unknown) => void;
  /** A finished segment could not be kept: the user is told (the stored value is left alone). */
  readonly onSaveFailed?: (error: unknown) => void;
}

export const LOAD_FAILED = 'Failed to load storyProgress:';
export const SAVE_FAILED = 'Failed to save storyProgress:';

/** What a finished chapter segment reports. */
export interface FinishedSegment {
  readonly storyKey: string;
  readonly chapterId: number;
  /** The segment was the chapter's last. */
  readonly last: boolean;
  /** 0-based index of the finished segment. */
  readonly segmentIndex: number;
  readonly wpm: number;
  readonly accuracy: number;
}

function own(obj: Json, key: string): unknown {
  return Object.hasOwn(obj, key) ? obj[key] : undefined;
}

function numberOr0(v: unknown): number {
  return typeof v === 'number' && Number.isFinite(v) ? v : 0;
}

export function chapterMember(chapterId: number): string {
  return `chapter-${chapterId}`;
}

/** A story's record, or {} when there is none (or it is no object). */
export function storyRecord(progress: Json, storyKey: string): Json {
  const rec = own(progress, storyKey);
  return isObject(rec) ? rec : {};
}

/** A chapter's entry in a story record, as stored (fields unchecked), or undefined. */
export function chapterEntry(record: Json, chapterId: number): Json | undefined {
  const entry = own(record, chapterMember(chapterId));
  return isObject(entry) ? entry : undefined;
}

export function isChapterCompleted(record: Json, chapterId: number): boolean {
  return chapterEntry(record, chapterId)?.completed === true;
}

/** The story screen's overall progress: completed rows out of all rows, to the nearest whole percent. */
export function storyPercent(completedRows: number, rows: number): number {
  return rows > 0 ? roundHalfUp((completedRows * 100) / rows) : 0;
}

/**
 * The segment a chapter of `segments` segments reopens at. A stored point that is not a whole
 * number is no point; one outside the chapter (a shorter text, a hand-edited value) is brought
 * into range rather than opening on nothing.
 */
export function resumeSegment(storedPoint: unknown, segments: number): number {
  if (typeof storedPoint !== 'number' || !Number.isInteger(storedPoint)) return 0;
  return Math.max(0, Math.min(storedPoint, segments - 1));
}

export function createStoryProgressStore({ storage, now, log, onSaveFailed = () => {} }: StoryProgressDeps) {
  // Every write of the store goes through here. A storage may take a write and not keep it (a
  // full or read-only profile): what is read back decides, and a lost write counts as refused.
  function write(value: Json): boolean {
    return saveKept(storage, STORY_PROGRESS_KEY, JSON.stringify(value), (failure) => {
      log(SAVE_FAILED, failure);
      onSaveFailed(failure);
    });
  }

  function read(): Json {
    const r = readStoryProgress(storage);
    if (r.failed) log(LOAD_FAILED, r.error);
    return r.value;
  }

  return {
    /** The whole stored object; {} (logged when damaged) when it cannot be used. Left unchanged. */
    read,

    /** A story's record, {} when there is none. */
    record(storyKey: string): Json {
      return storyRecord(read(), storyKey);
    },

    /** The stored `currentSublevel` of a chapter, unchecked; undefined without one. */
    storedResumePoint(storyKey: string, chapterId: number | null): unknown {
      if (chapterId === null) return undefined;
      return chapterEntry(storyRecord(read(), storyKey), chapterId)?.currentSublevel;
    },

    /**
     * Records a finished segment: the chapter's entry is replaced whole, keeping only the best
     * figures of the old one. Abandoned and logged, leaving the stored value as it was, when that
     * value is unusable or the store refuses.
     */
    recordSegment(s: FinishedSegment): boolean {
      const r = readStoryProgress(storage);
      if (!r.writable) {
        log(SAVE_FAILED, r.failed ? r.error : new Error('the stored value is not a JSON object'));
        // Damaged text blocks every save until the user decides: say so, never silently.
        const damaged = unusableStoredValue(storage, STORY_PROGRESS_KEY);
        if (damaged) onSaveFailed(damaged);
        return false;
      }
      const record = storyRecord(r.value, s.storyKey);
      const previous = chapterEntry(record, s.chapterId);
      const entry: ChapterProgress = {
        completed: s.last,
        currentSublevel: s.last ? 0 : s.segmentIndex + 1,
        wpm: Math.max(s.wpm, numberOr0(previous?.wpm)),
        accuracy: Math.max(s.accuracy, numberOr0(previous?.accuracy), 0),
        lastCompleted: new Date(now()).toISOString(),
      };
      return write({ ...r.value, [s.storyKey]: { ...record, [chapterMember(s.chapterId)]: entry } });
    },
  };
}

export type StoryProgressStore = ReturnType<typeof createStoryProgressStore>;
