/** The part of the page's key-value store the progress stores need. Either call may throw. */
export interface KeyValueStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

/** A write the store took without an error but does not hold afterwards. */
export class WriteNotKept extends Error {
  constructor(readonly key: string) {
    super(`the storage did not keep the new value of ${key}`);
    this.name = 'WriteNotKept';
  }
}

/**
 * Writes `value` under `key` and reads it straight back: true when the store now holds exactly
 * that text. A full or read-only profile can make the page's store drop a write without raising
 * anything, and only the read-back shows it; callers treat false like a refused write. What
 * setItem throws is passed on; a read-back that throws counts as not kept.
 */
export function writeAndReadBack(storage: KeyValueStorage, key: string, value: string): boolean {
  storage.setItem(key, value);
  try {
    return storage.getItem(key) === value;
  } catch {
    return false;
  }
}
