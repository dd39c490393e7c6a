import { type KeyValueStorage } from './storage';

// The web view takes a write into the page's copy of the store at once and writes it to disk
// later, in batches. When that fails (a full disk, a folder made read-only) the page's copy is
// put back to what the disk holds about a second afterwards, so a read-back at the moment of the
// write still sees the new value. Reading again a few seconds later shows the loss.
export const RECHECK_MS = 3000;

export interface WriteWatchDeps {
  /** Runs `check` once, `ms` milliseconds from now; the function returned cancels it. */
  readonly later: (check: () => void, ms: number) => () => void;
  /** The store no longer holds what was written under `key`. */
  readonly onLost: (key: string) => void;
}

function holds(storage: KeyValueStorage, key: string, value: string): boolean {
  try {
    return storage.getItem(key) === value;
  } catch {
    return false;
  }
}

/**
 * The same store, with every write read back once more RECHECK_MS later. Only the latest write
 * of a key is checked: a newer one replaces the check of the one before. A write that is already
 * gone at once is left to the writer's own read-back, which reports it.
 */
export function watchWrites(storage: KeyValueStorage, { later, onLost }: WriteWatchDeps): KeyValueStorage {
  const pending = new Map<string, () => void>();
  return {
    getItem: (key) => storage.getItem(key),
    setItem(key, value) {
      storage.setItem(key, value);
      pending.get(key)?.();
      pending.delete(key);
      if (!holds(storage, key, value)) return;
      const cancel = later(() => {
        pending.delete(key);
        if (!holds(storage, key, value)) onLost(key);
      }, RECHECK_MS);
      pending.set(key, cancel);
    },
  };
}
