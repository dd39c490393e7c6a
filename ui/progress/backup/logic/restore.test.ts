import { describe, expect, it } from 'vitest';
import { applyRestore, planRestore, type RestoreStorage } from './restore';
import { backupText, parseBackup, readStoredValues, type Backup } from './backupFile';
import { summarizeBackup, summaryLines } from './summary';
import { KNOWN, utcDay } from './knownContent.fixture';
import { layoutOf, MAX_RUNS, parseKeyStats } from '../../../practice/logic/keyStats';

class MemoryStorage implements RestoreStorage {
  readonly map: Map<string, string>;
  /** Keys whose writes the store takes but does not keep. */
  dropping = new Set<string>();
  constructor(entries: Record<string, string> = {}) {
    this.map = new Map(Object.entries(entries));
  }
  getItem(key: string) {
    return this.map.get(key) ?? null;
  }
  setItem(key: string, value: string) {
    if (!this.dropping.has(key)) this.map.set(key, value);
  }
  removeItem(key: string) {
    this.map.delete(key);
  }
  snapshot() {
    return Object.fromEntries(this.map);
  }
}

const T1 = '2026-01-01T10:00:00.000Z';
const levelHere = { completed: false, currentSublevel: 1, completedSublevels: 1, lastUpdated: T1 };
const levelThere = { completed: true, currentSublevel: 4, completedSublevels: 4, wpm: 40, accuracy: 95, lastCompleted: T1 };
const chapterThere = { completed: true, currentSublevel: 0, wpm: 41, accuracy: 97, lastCompleted: T1 };

function backupOf(data: Record<string, unknown>): Backup {
  const parsed = parseBackup(JSON.stringify({ format: 'clavora-progress', version: 1, savedAt: T1, app: '0.1.0', data }), KNOWN, utcDay);
  if (!parsed.ok) throw new Error(parsed.problem);
  return parsed.backup;
}

const file = backupOf({ typingProgress: { '2': levelThere }, storyProgress: { alice: { 'chapter-1': chapterThere } }, effects: 'full' });

describe('planning a restore', () => {
  it('merge: the better records of both sides, this machine\'s effects choice kept', () => {
    const storage = new MemoryStorage({ typingProgress: JSON.stringify({ '2': levelHere, '7': levelHere }), effects: 'light' });
    expect(planRestore(storage, file, 'merge', utcDay)).toEqual([
      { key: 'typingProgress', before: storage.getItem('typingProgress'), after: JSON.stringify({ '2': { ...levelThere, lastUpdated: T1 }, '7': levelHere }) },
      { key: 'storyProgress', before: null, after: JSON.stringify({ alice: { 'chapter-1': chapterThere } }) },
    ]);
  });

  it('replace: the file\'s values as they are, and a value the file lacks removed', () => {
    const storage = new MemoryStorage({ typingProgress: JSON.stringify({ '7': levelHere }), storyProgress: '{}' });
    const onlyLevels = backupOf({ typingProgress: { '2': levelThere } });
    applyRestore(storage, planRestore(storage, onlyLevels, 'replace', utcDay));
    expect(storage.snapshot()).toEqual({ typingProgress: JSON.stringify({ '2': levelThere }) });
  });

  it('merge over a value no screen can read replaces it (the automatic backup keeps its text)', () => {
    const storage = new MemoryStorage({ storyProgress: '{"alice": broken' });
    applyRestore(storage, planRestore(storage, file, 'merge', utcDay));
    expect(storage.getItem('storyProgress')).toBe(JSON.stringify({ alice: { 'chapter-1': chapterThere } }));
  });

  it('merge unites the statistics\' runs, the shared one once', () => {
    const runA = ['2026-02-01T10:00:00.000Z', 'level 1, sublevel 1', 30000, 40, 95, 100];
    const runB = ['2026-02-02T10:00:00.000Z', 'practice', 30000, 44, 97, 120];
    const runC = ['2026-02-03T10:00:00.000Z', 'level 2, sublevel 1', 30000, 41, 96, 110];
    const stats = (...runs: unknown[]) => ({ version: 1, layouts: { us: { base: {}, runs, days: {} } } });
    const storage = new MemoryStorage({ keyStats: JSON.stringify(stats(runA, runC)) });
    applyRestore(storage, planRestore(storage, backupOf({ keyStats: stats(runA, runB) }), 'merge', utcDay));
    expect(storage.getItem('keyStats')).toBe(JSON.stringify(stats(runA, runB, runC)));
  });

  it.each(['merge', 'replace'] as const)('%s twice: the second time writes nothing', (mode) => {
    const storage = new MemoryStorage({ typingProgress: JSON.stringify({ '2': levelHere }), effects: 'light' });
    const first = applyRestore(storage, planRestore(storage, file, mode, utcDay));
    expect(first.ok).toBe(true);
    const after = storage.snapshot();
    expect(planRestore(storage, file, mode, utcDay)).toEqual([]);
    expect(storage.snapshot()).toEqual(after);
  });

  it('into an empty store both modes give the stored texts of the backup, byte for byte', () => {
    const texts = {
      typingProgress: JSON.stringify({ '2': levelThere, '10': levelHere }),
      storyProgress: JSON.stringify({ alice: { 'chapter-1': chapterThere } }),
      keyStats: '{"version":1,"layouts":{"us":{"base":{},"runs":[["2026-02-01T10:00:00.000Z","level 1, sublevel 1",30000,40,95,100,{"a":[3,250.5,"s"]}]],"days":{}}}}',
      effects: 'full',
    };
    const backup = backupOf({
      typingProgress: JSON.parse(texts.typingProgress),
      storyProgress: JSON.parse(texts.storyProgress),
      keyStats: JSON.parse(texts.keyStats),
      effects: 'full',
    });
    for (const mode of ['merge', 'replace'] as const) {
      const storage = new MemoryStorage();
      applyRestore(storage, planRestore(storage, backup, mode, utcDay));
      expect(storage.snapshot()).toEqual(texts);
    }
  });
});

describe('restoring what a file holds beyond what the screens use', () => {
  it('stores only the entries the screens can use', () => {
    const storage = new MemoryStorage();
    const backup = backupOf({
      typingProgress: { '2': levelThere, '999': levelThere, '3': { ...levelHere, currentSublevel: -3 } },
      storyProgress: { alice: { 'chapter-1': chapterThere, 'chapter-99': chapterThere }, 'no such tale': { 'chapter-1': chapterThere } },
    });
    applyRestore(storage, planRestore(storage, backup, 'replace', utcDay));
    expect(storage.snapshot()).toEqual({
      typingProgress: JSON.stringify({ '2': levelThere }),
      storyProgress: JSON.stringify({ alice: { 'chapter-1': chapterThere } }),
    });
  });

  it('statistics longer than the history are folded as recording folds them, every run still counted', () => {
    const extra = 7;
    const runs = Array.from({ length: MAX_RUNS + extra }, (_, i) => [new Date(Date.parse(T1) + i * 60_000).toISOString(), 'practice', 1000, 40, 95, 50]);
    const backup = backupOf({ keyStats: { version: 1, layouts: { us: { base: {}, runs, days: {} } } } });
    expect(summarizeBackup(backup).runs).toBe(MAX_RUNS + extra);
    for (const mode of ['merge', 'replace'] as const) {
      const storage = new MemoryStorage();
      expect(applyRestore(storage, planRestore(storage, backup, mode, utcDay)).ok).toBe(true);
      const stored = parseKeyStats(storage.getItem('keyStats')!);
      if (!stored.ok) throw stored.error;
      const us = layoutOf(stored.stats);
      expect(us.runs).toHaveLength(MAX_RUNS);
      expect(us.runs[0]!.at).toBe(runs[extra]![0]);
      expect(us.days).toEqual({ '2026-01-01': { runs: extra, ms: extra * 1000, chars: extra * 50, bestWpm: 40, wpmSum: extra * 40, accSum: extra * 95 } });
    }
  });
});

describe('applying a restore', () => {
  it('a write the store does not keep puts back every value already written', () => {
    const before = { typingProgress: JSON.stringify({ '2': levelHere }), effects: 'light' };
    const storage = new MemoryStorage(before);
    storage.dropping.add('storyProgress');
    const result = applyRestore(storage, planRestore(storage, file, 'replace', utcDay));
    expect(result).toMatchObject({ ok: false, key: 'storyProgress', rolledBack: true });
    expect(storage.snapshot()).toEqual(before);
  });

  it('a store that throws leaves the values as they were', () => {
    const storage = new MemoryStorage({ effects: 'light' });
    const refusing: RestoreStorage = {
      getItem: (k) => storage.getItem(k),
      setItem: (k, v) => {
        if (k === 'storyProgress') throw new DOMException('full', 'QuotaExceededError');
        storage.setItem(k, v);
      },
      removeItem: (k) => storage.removeItem(k),
    };
    const result = applyRestore(refusing, planRestore(storage, file, 'merge', utcDay));
    expect(result).toMatchObject({ ok: false, key: 'storyProgress' });
    expect(storage.snapshot()).toEqual({ effects: 'light' });
  });
});

describe('the summary of a backup', () => {
  it('counts completed and unfinished levels and completed chapters, skipping damaged records', () => {
    const backup = backupOf({
      typingProgress: { '1': levelThere, '2': levelThere, '3': levelHere, '4': 'garbage' },
      storyProgress: { alice: { 'chapter-1': chapterThere, 'chapter-2': { completed: false } }, bob: { 'chapter-4': chapterThere }, x: 5 },
      // one run in the history, three more kept only as a day's totals
      keyStats: { version: 1, layouts: { us: { base: {}, runs: [[T1, 'practice', 1000, 40, 95, 50]], days: { '2025-12-01': [3, 9000, 300, 45, 120, 280] } } } },
    });
    const summary = summarizeBackup(backup);
    expect(summary).toMatchObject({ levelsCompleted: 2, levelsInProgress: 1, chaptersCompleted: 2, app: '0.1.0' });
    expect(summary.savedAt.toISOString()).toBe(T1);
    expect(summaryLines(summary)).toEqual(['2 levels completed, 1 in progress', '2 chapters completed', '4 texts typed in the statistics']);
    expect(summaryLines(summarizeBackup(backupOf({})))).toEqual(['0 levels completed', '0 chapters completed', '0 texts typed in the statistics']);
  });
});

describe('layouts in a backup', () => {
  const dvorakHere = { dvorak: { '2': levelHere, '3': levelHere } };
  const layoutsThere = { dvorak: { '2': levelThere }, de: { '1': levelThere }, it: { '4': levelThere } };
  const withLayouts = backupOf({ layoutProgress: layoutsThere, keyboardLayout: { id: 'de', shape: 'iso', emulate: false } });

  it('carries both values as stored and reads them back from the file', () => {
    const storage = new MemoryStorage({ layoutProgress: JSON.stringify(dvorakHere), keyboardLayout: '{"id":"dvorak","shape":"ansi","emulate":true}' });
    const values = readStoredValues(storage);
    expect(values.data.layoutProgress).toEqual(dvorakHere);
    expect(values.data.keyboardLayout).toEqual({ id: 'dvorak', shape: 'ansi', emulate: true });
    const parsed = parseBackup(backupText(values, new Date(T1), '0.1.0'), KNOWN, utcDay);
    expect(parsed.ok && parsed.backup.data).toEqual(values.data);
  });

  it('merge: per layout the better records, the layout chosen here kept; replace: the file\'s', () => {
    const storage = new MemoryStorage({ layoutProgress: JSON.stringify(dvorakHere), keyboardLayout: '{"id":"dvorak","shape":"ansi","emulate":true}' });
    expect(planRestore(storage, withLayouts, 'merge', utcDay)).toEqual([
      {
        key: 'layoutProgress',
        before: storage.getItem('layoutProgress'),
        after: JSON.stringify({ dvorak: { '2': { ...levelThere, lastUpdated: T1 }, '3': levelHere }, de: { '1': levelThere }, it: { '4': levelThere } }),
      },
    ]);
    const empty = new MemoryStorage();
    applyRestore(empty, planRestore(empty, withLayouts, 'merge', utcDay));
    expect(empty.snapshot().keyboardLayout).toBe('{"id":"de","shape":"iso","emulate":false}');
    applyRestore(storage, planRestore(storage, withLayouts, 'replace', utcDay));
    expect(storage.snapshot()).toEqual({ layoutProgress: JSON.stringify(layoutsThere), keyboardLayout: '{"id":"de","shape":"iso","emulate":false}' });
  });

  it('a damaged layout choice turns the file away; layout progress it cannot use is left out and named', () => {
    const file = (data: Record<string, unknown>) =>
      parseBackup(JSON.stringify({ format: 'clavora-progress', version: 1, savedAt: T1, app: '0.1.0', data }), KNOWN, utcDay);
    expect(file({ keyboardLayout: { id: 'qwertz', shape: 'iso', emulate: false } })).toEqual({
      ok: false,
      problem: 'The backup\'s keyboard layout choice ("keyboardLayout") cannot be read: there is no layout "qwertz".',
    });
    const parsed = file({ layoutProgress: { us: { '1': levelThere }, klingon: {}, fr: [], dvorak: { '99': levelThere, '2': levelThere } } });
    if (!parsed.ok) throw new Error(parsed.problem);
    expect(parsed.backup.data.layoutProgress).toEqual({ dvorak: { '2': levelThere } });
    expect(parsed.backup.leftOut.named.map((e) => e.what)).toEqual(['the layout "us"', 'the layout "klingon"', 'the layout "fr"', 'level 99']);
  });
});
