import { WriteNotKept, type KeyValueStorage } from './logic/storage';
import { watchWrites } from './logic/writeWatch';
import { reportSaveFailure } from './storageProblem';

// The page's store, reached on each call: reaching localStorage can itself throw (a profile that
// refuses storage), and the stores log that. Every write is read back once more a few seconds
// later, when the web view has tried to put it on disk; a write it took back raises the notice.
export const pageStorage: KeyValueStorage = watchWrites(
  {
    getItem: (key) => window.localStorage.getItem(key),
    setItem: (key, value) => window.localStorage.setItem(key, value),
  },
  {
    later: (check, ms) => {
      const id = window.setTimeout(check, ms);
      return () => window.clearTimeout(id);
    },
    onLost: (key) => {
      const error = new WriteNotKept(key);
      console.error(`Failed to save ${key}:`, error);
      reportSaveFailure(error);
    },
  },
);
