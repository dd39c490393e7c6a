// Restoring a backup: which stored values change, and writing them so that either all of them
// are kept or the store is left as it was.

import { readStoredValues, storedText, BACKUP_KEYS, type Backup, type BackupKey } from './backupFile';
import { mergeLayoutProgress, mergeStoryProgress, mergeTypingProgress } from './mergeProgress';
import { mergeKeyStats } from './mergeKeyStats';
import { WriteNotKept, type KeyValueStorage } from '../../../practice/logic/storage';
import { serializeKeyStats, validateKeyStats, type DayOf, type KeyStats } from '../../../practice/logic/keyStats';
import type { Json } from '../../../practice/logic/progressValues';
import { mergeCustomTexts, serializeCustomTexts, type CustomTexts } from '../../../practice/logic/customTexts';
import { mergeTestResults, serializeTestResults, type TestResults } from '../../../practice/logic/testResults';
import { OWN_READERS } from './backupFile';

/** A value that has passed its reader (in the backup's validation or the store's). */
function ownValue<K extends keyof typeof OWN_READERS>(key: K, value: Json) {
  const parsed = OWN_READERS[key](value);
  if (!parsed.ok) throw new Error(parsed.why);
  return parsed.value;
}

export type RestoreMode = 'merge' | 'replace';

/** The store a restore writes: Replace removes a value the backup does not hold. */
export interface RestoreStorage extends KeyValueStorage {
  removeItem(key: string): void;
}

export interface PlannedWrite {
  readonly key: BackupKey;
  /** The stored text now; null when there is none. */
  readonly before: string | null;
  /** The text to store; null removes the value. */
  readonly after: string | null;
}

function currentText(storage: KeyValueStorage, key: string): string | null {
  try {
    return storage.getItem(key);
  } catch {
    return null;
  }
}

/** Statistics that have passed their reader (in the backup's validation or the store's). */
function statsOf(value: Json): KeyStats {
  const v = validateKeyStats(value);
  if (!v.ok) throw v.error;
  return v.stats;
}

/**
 * The writes that restore `backup` into what `storage` holds. Merge keeps the better of each
 * record, unites the statistics' run histories, your texts and the speed tests, and keeps the
 * current effects choice, layout choice and key goal; a value the
 * screens cannot read counts as none (it is in the automatic backup). Replace stores the backup's
 * values as they are and removes the others. Values that would not change are left out, so
 * restoring the same file twice writes nothing. `dayOf` gives the local day of a run that leaves
 * the statistics' history.
 */
export function planRestore(storage: KeyValueStorage, backup: Backup, mode: RestoreMode, dayOf: DayOf): PlannedWrite[] {
  const current = readStoredValues(storage).data;
  const incoming = backup.data;
  const writes: PlannedWrite[] = [];
  for (const key of BACKUP_KEYS) {
    const before = currentText(storage, key);
    let after: string | null;
    if (mode === 'replace') {
      after = incoming[key] === undefined ? null : storedText(key, incoming[key]!);
    } else if (incoming[key] === undefined) {
      continue;
    } else if (key === 'typingProgress') {
      after = storedText(key, current.typingProgress ? mergeTypingProgress(current.typingProgress, incoming.typingProgress!) : incoming.typingProgress!);
    } else if (key === 'storyProgress') {
      after = storedText(key, current.storyProgress ? mergeStoryProgress(current.storyProgress, incoming.storyProgress!) : incoming.storyProgress!);
    } else if (key === 'keyStats') {
      after = current.keyStats
        ? serializeKeyStats(mergeKeyStats(statsOf(current.keyStats), backup.statistics ?? statsOf(incoming.keyStats!), dayOf))
        : storedText(key, incoming.keyStats!);
    } else if (key === 'customTexts') {
      // Both sides' texts, one of the same name and content once.
      after = current.customTexts
        ? serializeCustomTexts(mergeCustomTexts(ownValue(key, current.customTexts) as CustomTexts, ownValue(key, incoming.customTexts!) as CustomTexts))
        : storedText(key, incoming.customTexts!);
    } else if (key === 'testResults') {
      // Both sides' results by time, the better best of each.
      after = current.testResults
        ? serializeTestResults(mergeTestResults(ownValue(key, current.testResults) as TestResults, ownValue(key, incoming.testResults!) as TestResults))
        : storedText(key, incoming.testResults!);
    } else if (key === 'layoutProgress') {
      after = storedText(key, current.layoutProgress ? mergeLayoutProgress(current.layoutProgress, incoming.layoutProgress!) : incoming.layoutProgress!);
    } else if (key === 'keyboardLayout') {
      // As the effects choice: the layout chosen here stays; the backup's fills in a missing one.
      after = storedText(key, current.keyboardLayout ?? incoming.keyboardLayout!);
    } else if (key === 'keyGoal') {
      // A setting as well: the goal set here stays; the backup's fills in where none is set.
      after = storedText(key, current.keyGoal ?? incoming.keyGoal!);
    } else {
      // The effects choice belongs to this machine; the backup's only fills in a missing one.
      after = storedText(key, current.effects ?? incoming.effects!);
    }
    if (after !== before) writes.push({ key, before, after });
  }
  return writes;
}

export type RestoreResult =
  | { readonly ok: true; readonly changed: readonly BackupKey[] }
  | { readonly ok: false; readonly key: BackupKey; readonly error: unknown; readonly rolledBack: boolean };

function put(storage: RestoreStorage, key: string, text: string | null): void {
  if (text === null) storage.removeItem(key);
  else storage.setItem(key, text);
  let held: string | null;
  try {
    held = storage.getItem(key);
  } catch {
    throw new WriteNotKept(key);
  }
  if (held !== text) throw new WriteNotKept(key);
}

/**
 * Carries the writes out, each read back. When one fails, those already made are put back as
 * they were, so the store never holds half a restore.
 */
export function applyRestore(storage: RestoreStorage, writes: readonly PlannedWrite[]): RestoreResult {
  const done: PlannedWrite[] = [];
  for (const w of writes) {
    try {
      put(storage, w.key, w.after);
      done.push(w);
    } catch (error) {
      let rolledBack = true;
      for (const d of [w, ...done.reverse()]) {
        try {
          put(storage, d.key, d.before);
        } catch {
          rolledBack = false;
        }
      }
      return { ok: false, key: w.key, error, rolledBack };
    }
  }
  return { ok: true, changed: writes.map((w) => w.key) };
}
