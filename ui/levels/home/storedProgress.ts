import { readTypingProgress, type KeyValueStorage } from '../logic/levelProgress';
import type { StoredProgress } from '../logic/levelBrowser';

// The page's store, reached on each call: a store that throws (even on access) reads as no progress.
const pageStorage: KeyValueStorage = {
  getItem: (key) => window.localStorage.getItem(key),
  setItem: (key, value) => window.localStorage.setItem(key, value),
};

/** The whole "typingProgress" object; missing, unreadable or not an object gives {}. */
export function readStoredProgress(): StoredProgress {
  return readTypingProgress(pageStorage).value as StoredProgress;
}
