// One stored JSON value with its own reader: read afresh on every call, written with the
// read-back rule, and a stored text the reader refuses kept aside unchanged (under
// "<key>.unreadable", then ".unreadable.2", ...) before anything replaces it.

import { asideKey, saveKept, WriteNotKept, writeAndReadBack, type KeyValueStorage } from './storage';

export type Parsed<T> = { readonly ok: true; readonly value: T } | { readonly ok: false; readonly why: string };

export interface JsonStoreDeps {
  readonly storage: KeyValueStorage;
  /** Diagnostic console: a fixed prefix and the error. */
  readonly log: (prefix: string, error: unknown) => void;
  /** The store refused a write or did not keep it. */
  readonly onSaveFailed: (error: unknown) => void;
  /** An unreadable stored text was kept unchanged under `aside`; the value starts afresh. */
  readonly onSetAside: (aside: string, why: string) => void;
}

export interface JsonStoreShape<T> {
  readonly key: string;
  readonly empty: () => T;
  /** The value of a parsed JSON text, or why it cannot be used. */
  readonly parse: (value: unknown) => Parsed<T>;
  readonly serialize: (value: T) => string;
}

export type StoredRead<T> =
  | { readonly state: 'ok'; readonly value: T }
  | { readonly state: 'unreadable'; readonly text: string; readonly why: string }
  | { readonly state: 'failed'; readonly error: unknown };

/** The stored value under the shape's key; a missing one is the empty value. */
export function readJson<T>(storage: KeyValueStorage, shape: JsonStoreShape<T>): StoredRead<T> {
  let text: string | null;
  try {
    text = storage.getItem(shape.key);
  } catch (error) {
    return { state: 'failed', error };
  }
  if (text === null) return { state: 'ok', value: shape.empty() };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return { state: 'unreadable', text, why: 'the text is not valid JSON' };
  }
  const parsed = shape.parse(value);
  return parsed.ok ? { state: 'ok', value: parsed.value } : { state: 'unreadable', text, why: parsed.why };
}

export function createJsonStore<T>(shape: JsonStoreShape<T>, { storage, log, onSaveFailed, onSetAside }: JsonStoreDeps) {
  const loadFailed = `Failed to load ${shape.key}:`;
  const saveFailed = `Failed to save ${shape.key}:`;

  /** Keeps the unreadable text aside; false when it could not be, and it must then stay. */
  function setAside(text: string, why: string): boolean {
    try {
      let n = 1;
      let kept = storage.getItem(asideKey(shape.key, n));
      while (kept !== null && kept !== text) kept = storage.getItem(asideKey(shape.key, ++n));
      const aside = asideKey(shape.key, n);
      if (kept === null && !writeAndReadBack(storage, aside, text)) throw new WriteNotKept(aside);
      onSetAside(aside, why);
      return true;
    } catch (failure) {
      log(saveFailed, failure);
      onSaveFailed(failure);
      return false;
    }
  }

  return {
    /** The value for the screens; an unusable or unreachable one reads as empty. */
    read(): T {
      const r = readJson(storage, shape);
      if (r.state === 'ok') return r.value;
      log(loadFailed, r.state === 'failed' ? r.error : new Error(r.why));
      return shape.empty();
    },

    /** Whether the stored text is unusable: the screen says so and keeps it aside. */
    keepUnreadableAside(): void {
      const r = readJson(storage, shape);
      if (r.state === 'unreadable') setAside(r.text, r.why);
    },

    /**
     * Reads the value, changes it and writes it back, read back. An unreadable stored text is kept
     * aside first; nothing is written when that fails or the store cannot be reached.
     */
    update(change: (value: T) => T): T | null {
      const r = readJson(storage, shape);
      if (r.state === 'failed') {
        log(saveFailed, r.error);
        onSaveFailed(r.error);
        return null;
      }
      if (r.state === 'unreadable' && !setAside(r.text, r.why)) return null;
      const next = change(r.state === 'ok' ? r.value : shape.empty());
      const saved = saveKept(storage, shape.key, shape.serialize(next), (failure) => {
        log(saveFailed, failure);
        onSaveFailed(failure);
      });
      return saved ? next : null;
    },
  };
}

export type JsonStore<T> = ReturnType<typeof createJsonStore<T>>;
