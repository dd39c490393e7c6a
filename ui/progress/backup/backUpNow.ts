import { backupFileName, backupText, readStoredValues } from './logic/backupFile';
import type { RestoreStorage } from './logic/restore';
import { saveFile, type SaveOutcome } from './saveFile';
import { pageStorage } from '../../practice/pageStorage';

const APP_VERSION = import.meta.env.VITE_APP_VERSION as string;

// Every write goes through the page's store, which reads each one back; removing is only ever
// done by Replace, for a value the backup does not hold.
export const storage: RestoreStorage = {
  getItem: (key) => pageStorage.getItem(key),
  setItem: (key, value) => pageStorage.setItem(key, value),
  removeItem: (key) => window.localStorage.removeItem(key),
};

/** Saves every stored value to a backup file: done before anything replaces them. */
export function backUpNow(): Promise<SaveOutcome> {
  const now = new Date();
  return saveFile(backupText(readStoredValues(storage), now, APP_VERSION), backupFileName(now));
}

