// Your texts and the speed test results in the backup file: carried as stored, checked by their
// stores' own readers, merged by their own rules, replaced as every other value.
import { describe, expect, it } from 'vitest';
import { backupText, parseBackup, readStoredValues, type Backup } from './backupFile';
import { applyRestore, planRestore, type RestoreStorage } from './restore';
import { summarizeBackup, summaryLines } from './summary';
import { KNOWN, utcDay } from './knownContent.fixture';

const T = (minute: number) => new Date(Date.UTC(2026, 11, 18, 8, minute)).toISOString();
const OPTIONS = { keepCapitals: true, keepPunctuation: true };
const text = (id: string, name: string, content: string, run = 0) => ({ id, name, text: content, options: OPTIONS, run, added: T(0) });
const texts = (...list: unknown[]) => ({ version: 1, texts: list });
const test = (minute: number, wpm: number) => ({ at: T(minute), seconds: 60, words: 'common', punctuation: false, wpm, raw: wpm, accuracy: 100, consistency: 90, chars: wpm * 5, errors: 0 });
const results = (bestWpm: number, ...list: ReturnType<typeof test>[]) => ({ version: 1, results: list, bests: { '60 common': { wpm: bestWpm, at: T(1) } } });

function memory(entries: Record<string, string>): RestoreStorage & { map: Map<string, string> } {
  const map = new Map(Object.entries(entries));
  return { map, getItem: (k) => map.get(k) ?? null, setItem: (k, v) => void map.set(k, v), removeItem: (k) => void map.delete(k) };
}

function read(data: Record<string, unknown>) {
  return parseBackup(JSON.stringify({ format: 'clavora-progress', version: 1, savedAt: T(0), app: '0.1.0', data }), KNOWN, utcDay);
}
function backupOf(data: Record<string, unknown>): Backup {
  const parsed = read(data);
  if (!parsed.ok) throw new Error(parsed.problem);
  return parsed.backup;
}

const mine = texts(text('a', 'Poem', 'Roses are red.', 2), text('b', 'Notes', 'Mine.'));
const theirs = texts(text('a', 'Poem', 'Roses are red.', 5), text('c', 'Notes', 'Theirs.'));

describe('the backup file carries your texts and the speed tests', () => {
  it('as stored, after the other values; a stored text their readers refuse goes under "unreadable"', () => {
    const stored = readStoredValues(memory({ customTexts: JSON.stringify(mine), testResults: '{"version":1,"results":"lost"}', effects: 'light' }));
    expect(stored.data.customTexts).toEqual(mine);
    expect(stored.unreadable).toEqual({ testResults: '{"version":1,"results":"lost"}' });
    const file = JSON.parse(backupText(stored, new Date(T(0)), '0.1.0'));
    expect(Object.keys(file.data)).toEqual(['effects', 'customTexts']);
    expect(file.unreadable).toEqual({ testResults: '{"version":1,"results":"lost"}' });
  });

  it.each([
    ['texts that are not an object', { customTexts: [] }, 'your texts ("customTexts") is a list, not an object'],
    ['a text without a name', { customTexts: texts({ ...text('a', '', 'x') }) }, 'your texts ("customTexts") cannot be read: text 1: its "name"'],
    ['a result of another duration', { testResults: { version: 1, results: [{ ...test(1, 40), seconds: 45 }] } }, 'speed test results ("testResults") cannot be read: result 1'],
  ])('refuses %s, saying why', (_name, data, problem) => {
    const r = read(data);
    expect(r.ok).toBe(false);
    expect(!r.ok && r.problem).toContain(problem);
  });

  it('names them in the summary', () => {
    const s = summarizeBackup(backupOf({ customTexts: theirs, testResults: results(40, test(1, 40)) }));
    expect(summaryLines(s).slice(3)).toEqual(['2 texts of your own', '1 speed test']);
  });
});

describe('restoring your texts and the speed tests', () => {
  it('Merge keeps both sides’ texts (the same name and content once, at the further run) and unites the results by time', () => {
    const storage = memory({ customTexts: JSON.stringify(mine), testResults: JSON.stringify(results(40, test(1, 40), test(3, 30))) });
    const backup = backupOf({ customTexts: theirs, testResults: results(55, test(2, 55), test(3, 30)) });
    const writes = planRestore(storage, backup, 'merge', utcDay);
    expect(applyRestore(storage, writes)).toEqual({ ok: true, changed: ['customTexts', 'testResults'] });
    const merged = JSON.parse(storage.map.get('customTexts')!);
    expect(merged.texts.map((t: { name: string; text: string; run: number }) => `${t.name}: ${t.text} @${t.run}`)).toEqual([
      'Poem: Roses are red. @5',
      'Notes: Mine. @0',
      'Notes: Theirs. @0',
    ]);
    const tests = JSON.parse(storage.map.get('testResults')!);
    expect(tests.results.map((r: { at: string }) => r.at)).toEqual([T(1), T(2), T(3)]);
    expect(tests.bests['60 common'].wpm).toBe(55);
    // The same file again changes nothing.
    expect(planRestore(storage, backup, 'merge', utcDay)).toEqual([]);
  });

  it('Merge into nothing stores the file’s values; Replace stores them as they are and removes those the file lacks', () => {
    const empty = memory({});
    applyRestore(empty, planRestore(empty, backupOf({ customTexts: theirs }), 'merge', utcDay));
    expect(JSON.parse(empty.map.get('customTexts')!)).toEqual(theirs);

    const storage = memory({ customTexts: JSON.stringify(mine), testResults: JSON.stringify(results(40, test(1, 40))) });
    applyRestore(storage, planRestore(storage, backupOf({ customTexts: theirs }), 'replace', utcDay));
    expect(JSON.parse(storage.map.get('customTexts')!)).toEqual(theirs);
    expect(storage.map.has('testResults')).toBe(false);
  });
});
