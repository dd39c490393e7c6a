// The goal per key in the backup file: carried as a number, checked as the key trend reads it,
// and restored as the other settings are (the file's on Replace, this computer's on Merge).
import { describe, expect, it } from 'vitest';
import { backupText, parseBackup, readStoredValues, type Backup } from './backupFile';
import { applyRestore, planRestore, type RestoreMode, type RestoreStorage } from './restore';
import { summarizeBackup, summaryLines } from './summary';
import { KNOWN, utcDay } from './knownContent.fixture';

const AT = '2026-12-18T08:00:00.000Z';

function memory(entries: Record<string, string>): RestoreStorage & { map: Map<string, string> } {
  const map = new Map(Object.entries(entries));
  return { map, getItem: (k) => map.get(k) ?? null, setItem: (k, v) => void map.set(k, v), removeItem: (k) => void map.delete(k) };
}

const read = (data: Record<string, unknown>) =>
  parseBackup(JSON.stringify({ format: 'clavora-progress', version: 1, savedAt: AT, app: '0.1.0', data }), KNOWN, utcDay);

function backupOf(data: Record<string, unknown>): Backup {
  const parsed = read(data);
  if (!parsed.ok) throw new Error(parsed.problem);
  return parsed.backup;
}

describe('the goal per key in the backup file', () => {
  it.each<[string, Record<string, string>, unknown, Record<string, string>]>([
    ['a goal, as a number after the other values', { keyGoal: ' 60', effects: 'light' }, 60, {}],
    ['an emptied goal is no goal', { keyGoal: '' }, undefined, {}],
    ['a goal the key trend cannot read is kept as its text', { keyGoal: '999' }, undefined, { keyGoal: '999' }],
  ])('%s', (_name, stored, inFile, unreadable) => {
    const values = readStoredValues(memory(stored));
    const file = JSON.parse(backupText(values, new Date(AT), '0.1.0'));
    expect(file.data.keyGoal).toBe(inFile);
    if (inFile !== undefined) expect(Object.keys(file.data).at(-1)).toBe('keyGoal');
    expect(file.unreadable ?? {}).toEqual(unreadable);
  });

  it.each([
    ['a text', '60', '"60"'],
    ['a fraction', 60.5, '60.5'],
    ['below the least goal', 4, '4'],
    ['an object', { wpm: 60 }, 'an object'],
  ])('refuses %s, saying why', (_name, keyGoal, shown) => {
    const r = read({ keyGoal });
    expect(r.ok).toBe(false);
    expect(!r.ok && r.problem).toBe(`The backup's goal per key ("keyGoal") is ${shown}, not a whole number of WPM from 5 to 250.`);
  });

  it('names it in the summary when the file sets one', () => {
    expect(summaryLines(summarizeBackup(backupOf({ keyGoal: 60 }))).at(-1)).toBe('Goal per key: 60 WPM');
    expect(summaryLines(summarizeBackup(backupOf({}))).join(' ')).not.toContain('Goal');
  });
});

describe('restoring the goal per key', () => {
  // This computer's stored text (none: null), the file's goal (none: undefined), and what is stored after.
  it.each<[RestoreMode, string | null, number | undefined, string | null]>([
    ['merge', '45', 60, '45'],
    ['replace', '45', 60, '60'],
    ['merge', null, 60, '60'],
    ['replace', null, 60, '60'],
    ['merge', '', 60, '60'],
    ['merge', 'fast', 60, '60'],
    ['merge', '45', undefined, '45'],
    ['replace', '45', undefined, null],
  ])('%s: here %j, in the file %j: %j after', (mode, here, inFile, after) => {
    const storage = memory(here === null ? {} : { keyGoal: here });
    const backup = backupOf(inFile === undefined ? {} : { keyGoal: inFile });
    expect(applyRestore(storage, planRestore(storage, backup, mode, utcDay)).ok).toBe(true);
    expect(storage.map.get('keyGoal') ?? null).toBe(after);
    // The same file again changes nothing.
    expect(planRestore(storage, backup, mode, utcDay)).toEqual([]);
  });
});
