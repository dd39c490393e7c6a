// The two progress values as every reader reads them: level progress under "typingProgress" and
// chapter progress under "storyProgress", each one JSON object. The stores that write them, the
// screens that show them and the backup all read them here, so they agree on what is usable.

import type { KeyValueStorage } from './storage';

export const TYPING_PROGRESS_KEY = 'typingProgress';
export const STORY_PROGRESS_KEY = 'storyProgress';

export type Json = Record<string, unknown>;

export interface StoredObjectRead {
  /** The stored object; {} when there is none or it cannot be used. */
  readonly value: Json;
  /** The text is there but cannot be read or parsed; `error` says why. */
  readonly failed: boolean;
  readonly error?: unknown;
  /** A write may replace the stored text: it is missing or a JSON object. */
  readonly writable: boolean;
}

export function isObject(v: unknown): v is Json {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

/**
 * Reads a value that holds one JSON object. A missing value is no progress; JSON that is not an
 * object is no progress too, but a write must not replace it.
 */
export function readStoredObject(storage: KeyValueStorage, key: string): StoredObjectRead {
  let parsed: unknown;
  try {
    const text = storage.getItem(key);
    if (text === null) return { value: {}, failed: false, writable: true };
    parsed = JSON.parse(text);
  } catch (error) {
    return { value: {}, failed: true, error, writable: false };
  }
  return isObject(parsed) ? { value: parsed, failed: false, writable: true } : { value: {}, failed: false, writable: false };
}

export function readTypingProgress(storage: KeyValueStorage): StoredObjectRead {
  return readStoredObject(storage, TYPING_PROGRESS_KEY);
}

export function readStoryProgress(storage: KeyValueStorage): StoredObjectRead {
  return readStoredObject(storage, STORY_PROGRESS_KEY);
}

/**
 * Completed chapters among the story's own, 1 to `chapters`: members for other ids (a damaged or
 * hand-edited record) never count, so a story is never more than complete. Without `chapters`
 * (a backup file read with no story index at hand) every well-formed chapter id counts.
 */
export function completedChapterCount(record: Json, chapters = Number.POSITIVE_INFINITY): number {
  let count = 0;
  for (const [name, entry] of Object.entries(record)) {
    const id = chapterIdOf(name);
    if (id !== null && id <= chapters && isObject(entry) && entry.completed === true) count++;
  }
  return count;
}

/** The chapter id a story record's member is named for ("chapter-3": 3); null for any other name. */
export function chapterIdOf(member: string): number | null {
  const id = /^chapter-([1-9][0-9]*)$/.exec(member)?.[1];
  return id === undefined ? null : Number(id);
}

/** Level progress of every layout with levels of its own: {"dvorak": {<as typingProgress>}, …}. */
export const LAYOUT_PROGRESS_KEY = 'layoutProgress';

/** US and UK type today's levels, so their progress stays where it always was. */
export function keepsTypingProgress(layout: string): boolean {
  return layout === 'us' || layout === 'uk';
}

/** Where one layout's level progress is stored, read and written as one object like "typingProgress". */
export interface LevelProgressSlot {
  /** The stored key that holds it. */
  readonly key: string;
  read(storage: KeyValueStorage): StoredObjectRead;
  /** The text to store under `key` for `value`, the other layouts' progress kept as stored. */
  textFor(storage: KeyValueStorage, value: Json): string;
}

const TYPING_SLOT: LevelProgressSlot = {
  key: TYPING_PROGRESS_KEY,
  read: readTypingProgress,
  textFor: (_storage, value) => JSON.stringify(value),
};

export function levelProgressSlot(layout: string): LevelProgressSlot {
  if (keepsTypingProgress(layout)) return TYPING_SLOT;
  return {
    key: LAYOUT_PROGRESS_KEY,
    read(storage) {
      const all = readStoredObject(storage, LAYOUT_PROGRESS_KEY);
      if (!all.writable) return all;
      const own = Object.prototype.hasOwnProperty.call(all.value, layout) ? all.value[layout] : undefined;
      if (own === undefined) return { value: {}, failed: false, writable: true };
      // A member that is not an object is no progress, and is not written over.
      return isObject(own) ? { value: own, failed: false, writable: true } : { value: {}, failed: false, writable: false };
    },
    textFor(storage, value) {
      return JSON.stringify({ ...readStoredObject(storage, LAYOUT_PROGRESS_KEY).value, [layout]: value });
    },
  };
}
