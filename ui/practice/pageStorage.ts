import type { KeyValueStorage } from './logic/storage';

// The page's store, reached on each call: reaching localStorage can itself throw (a profile that
// refuses storage), and the stores log that.
export const pageStorage: KeyValueStorage = {
  getItem: (key) => window.localStorage.getItem(key),
  setItem: (key, value) => window.localStorage.setItem(key, value),
};
