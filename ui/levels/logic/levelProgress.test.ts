import { describe, expect, it } from 'vitest';
import {
  LOAD_FAILED,
  SAVE_FAILED,
  TYPING_PROGRESS_KEY,
  createLevelProgressStore,
  readTypingProgress,
  resumeIndexOf,
  type KeyValueStorage,
} from './levelProgress';
import { StoredValueUnusable } from '../../practice/logic/storage';

const T1 = Date.UTC(2024, 4, 6, 7, 8, 9, 12); // 2024-05-06T07:08:09.012Z
const T2 = Date.UTC(2025, 0, 2, 3, 4, 5, 600); // 2025-01-02T03:04:05.600Z

class FakeStorage implements KeyValueStorage {
  value: string | null;
  failGet = false;
  failSet = false;
  /** Takes writes without an error and keeps nothing, as a full or read-only profile does. */
  dropSet = false;
  constructor(value: string | null = null) {
    this.value = value;
  }
  getItem(key: string) {
    expect(key).toBe(TYPING_PROGRESS_KEY);
    if (this.failGet) throw new Error('store closed');
    return this.value;
  }
  setItem(key: string, value: string) {
    expect(key).toBe(TYPING_PROGRESS_KEY);
    if (this.failSet) throw new Error('quota exceeded');
    if (!this.dropSet) this.value = value;
  }
}

function setup(stored: unknown, at = T1) {
  const storage = new FakeStorage(stored === undefined ? null : typeof stored === 'string' ? stored : JSON.stringify(stored));
  const logged: string[] = [];
  const reported: unknown[] = [];
  const store = createLevelProgressStore({
    storage,
    now: () => at,
    log: (prefix) => logged.push(prefix),
    onSaveFailed: (error) => reported.push(error),
  });
  return { storage, store, logged, reported, record: (id: number) => JSON.parse(storage.value!)[String(id)] };
}

describe('recording a sublevel', () => {
  it('the first write stores four fields in order', () => {
    const { storage, store } = setup(undefined);
    expect(store.recordSublevelCompletion(3, 0, 5)).toBe(true);
    expect(storage.value).toBe(
      '{"3":{"completed":false,"currentSublevel":1,"completedSublevels":1,"lastUpdated":"2024-05-06T07:08:09.012Z"}}',
    );
  });

  it.each([
    // [label, previous record, finished index, sublevel count, expected fields]
    ['after index 3 the level resumes at its fifth', { completed: false, currentSublevel: 3, completedSublevels: 3 }, 3, 5,
      { completed: false, currentSublevel: 4, completedSublevels: 4 }],
    ['a restart moves the resume point back, not the maximum', { completed: false, currentSublevel: 3, completedSublevels: 3 }, 0, 5,
      { completed: false, currentSublevel: 1, completedSublevels: 3 }],
    ['a completed level practised again keeps its best figures', { completed: true, currentSublevel: 4, completedSublevels: 4, wpm: 45, accuracy: 96, lastUpdated: 'old', lastCompleted: 'done' }, 0, 5,
      { completed: false, currentSublevel: 1, completedSublevels: 4, wpm: 45, accuracy: 96, lastCompleted: 'done' }],
    ['a text-valued maximum counts as missing', { completed: false, currentSublevel: 2, completedSublevels: '7' }, 2, 10,
      { completed: false, currentSublevel: 3, completedSublevels: 3 }],
    ['a record that is not an object is replaced', 17, 1, 5,
      { completed: false, currentSublevel: 2, completedSublevels: 2 }],
  ])('%s', (_label, prev, index, total, want) => {
    const { store, record } = setup({ '9': prev }, T2);
    store.recordSublevelCompletion(9, index, total);
    expect(record(9)).toMatchObject({ ...want, lastUpdated: '2025-01-02T03:04:05.600Z' });
  });

  it('keeps the other levels and writes members in ascending order of id', () => {
    const { storage, store } = setup('{"12":{"completed":true},"x":1,"3":{"completed":false}}');
    store.recordSublevelCompletion(7, 0, 5);
    expect(Object.keys(JSON.parse(storage.value!))).toEqual(['3', '7', '12', 'x']);
    expect(JSON.parse(storage.value!)['12']).toEqual({ completed: true });
  });

  it('keeps the previous fields first in their old order', () => {
    const { storage, store } = setup({ '2': { wpm: 50, lastUpdated: 'a', extra: 'kept', completed: true } });
    store.recordSublevelCompletion(2, 1, 5);
    expect(Object.keys(JSON.parse(storage.value!)['2'])).toEqual([
      'wpm', 'lastUpdated', 'extra', 'completed', 'currentSublevel', 'completedSublevels',
    ]);
  });
});

describe('recording a level completion', () => {
  it.each([
    ['a first completion takes the averages', { completed: false, currentSublevel: 3, completedSublevels: 3, lastUpdated: 'u' }, 43, 98,
      {}, { wpm: 43, accuracy: 98 }],
    ['best figures are kept, each on its own', { completed: false, currentSublevel: 4, completedSublevels: 4, wpm: 45, accuracy: 96, lastUpdated: 'u' }, 43, 98,
      {}, { wpm: 45, accuracy: 98 }],
    ['accuracy below 0 on a record without one stores 0', { completed: false, currentSublevel: 4, completedSublevels: 4 }, 12, -30,
      {}, { wpm: 12, accuracy: 0 }],
    ['text-valued best figures count as missing', { wpm: '90', accuracy: '99' }, 20, 80,
      {}, { wpm: 20, accuracy: 80 }],
  ])('%s', (_label, prev, wpm, accuracy, kept, want) => {
    const { store, record } = setup({ '5': prev }, T2);
    store.recordLevelCompletion(5, 5, wpm, accuracy);
    const rec = record(5);
    expect(rec).toEqual({
      ...prev,
      ...kept,
      completed: true,
      currentSublevel: 4,
      completedSublevels: 4,
      ...want,
      lastCompleted: '2025-01-02T03:04:05.600Z',
    });
  });

  it('a first completion adds its three fields after the old ones', () => {
    const { storage, store } = setup({ '5': { completed: false, currentSublevel: 4, completedSublevels: 4, lastUpdated: 'u' } });
    store.recordLevelCompletion(5, 5, 43, 98);
    expect(storage.value).toBe(
      '{"5":{"completed":true,"currentSublevel":4,"completedSublevels":4,"lastUpdated":"u",' +
        '"wpm":43,"accuracy":98,"lastCompleted":"2024-05-06T07:08:09.012Z"}}',
    );
  });

  it('a completion on a ten-sublevel level stores 9 and leaves lastUpdated alone', () => {
    const { store, record } = setup({ '31': { completed: false, currentSublevel: 9, completedSublevels: 9, lastUpdated: 'u' } });
    store.recordLevelCompletion(31, 10, 70, 95);
    expect(record(31)).toMatchObject({ currentSublevel: 9, completedSublevels: 9, lastUpdated: 'u', completed: true });
  });
});

describe('resume index', () => {
  it.each([
    ['no record', undefined, 5, 0],
    ['in progress', { completed: false, currentSublevel: 3, completedSublevels: 3 }, 5, 3],
    ['completed level starts again', { completed: true, currentSublevel: 4, completedSublevels: 4 }, 5, 0],
    ['completed written as text is not completed', { completed: 'true', currentSublevel: 2 }, 5, 2],
    ['clamped down', { completed: false, currentSublevel: 12 }, 5, 4],
    ['clamped up', { completed: false, currentSublevel: -2 }, 5, 0],
    ['text falls back to the maximum', { completed: false, currentSublevel: '2', completedSublevels: 3 }, 5, 3],
    ['a fraction falls back to the maximum', { currentSublevel: 1.5, completedSublevels: 2 }, 5, 2],
    ['null and text give 0', { currentSublevel: null, completedSublevels: '4' }, 5, 0],
    ['ten sublevels at the ninth', { completed: false, currentSublevel: 8, completedSublevels: 8 }, 10, 8],
  ])('%s', (_label, rec, total, want) => {
    expect(resumeIndexOf(rec as Record<string, unknown> | undefined, total)).toBe(want);
    const { store, logged } = setup(rec === undefined ? {} : { '4': rec });
    expect(store.resumeIndex(4, total)).toBe(want);
    expect(logged).toEqual([]);
  });
});

describe('unusable stored values', () => {
  it.each([
    // [label, stored text, logs on load, what the notice says it holds]
    ['not JSON', '{"3": {completed', true, 'text that is not JSON'],
    ['JSON but an array', '[1,2]', false, 'an array'],
    ['JSON but a number', '42', false, 'a number'],
    ['JSON null', 'null', false, 'null'],
    ['JSON true', 'true', false, 'true'],
  ])('%s reads as no progress, is never overwritten, and the user is told', (_label, text, logsLoad, holds) => {
    const { storage, store, logged, reported } = setup(text);
    expect(readTypingProgress(storage).value).toEqual({});
    expect(store.resumeIndex(3, 5)).toBe(0);
    expect(store.recordSublevelCompletion(3, 0, 5)).toBe(false);
    expect(store.recordLevelCompletion(3, 5, 40, 90)).toBe(false);
    expect(storage.value).toBe(text);
    expect(logged).toEqual([...(logsLoad ? [LOAD_FAILED] : []), SAVE_FAILED, SAVE_FAILED]);
    expect(reported.map((e) => e instanceof StoredValueUnusable && [e.key, e.holds])).toEqual([
      ['typingProgress', holds],
      ['typingProgress', holds],
    ]);
  });

  it('a store that refuses to read is logged and written to by nobody', () => {
    const { storage, store, logged } = setup({ '3': { completed: false, currentSublevel: 2 } });
    storage.failGet = true;
    expect(store.resumeIndex(3, 5)).toBe(0);
    expect(store.recordSublevelCompletion(3, 2, 5)).toBe(false);
    storage.failGet = false;
    expect(store.resumeIndex(3, 5)).toBe(2);
    expect(logged).toEqual([LOAD_FAILED, SAVE_FAILED]);
  });

  it.each([
    ['refuses the write', 'failSet', 'quota exceeded'],
    ['takes the write without an error and drops it', 'dropSet', 'the storage did not keep the new value of typingProgress'],
  ] as const)('a store that %s keeps its value; the failure is logged and reported', (_label, mode, message) => {
    const before = { '3': { completed: false, currentSublevel: 2, completedSublevels: 2 } };
    const { storage, store, logged, reported } = setup(before);
    storage[mode] = true;
    expect(store.recordLevelCompletion(3, 5, 40, 90)).toBe(false);
    expect(store.recordSublevelCompletion(3, 2, 5)).toBe(false);
    expect(JSON.parse(storage.value!)).toEqual(before);
    expect(logged).toEqual([SAVE_FAILED, SAVE_FAILED]);
    expect(reported.map((e) => (e as Error).message)).toEqual([message, message]);
  });

});

describe('level progress of other layouts', () => {
  function layoutSetup(initial: Record<string, string>, layout: string) {
    const data: Record<string, string> = { ...initial };
    const storage: KeyValueStorage = { getItem: (k) => data[k] ?? null, setItem: (k, v) => void (data[k] = v) };
    const logged: string[] = [];
    const store = createLevelProgressStore({ storage, now: () => T1, log: (p) => logged.push(p), onSaveFailed: () => {}, layout });
    return { data, store, logged };
  }
  const US = '{"1":{"completed":true,"currentSublevel":4,"completedSublevels":4}}';

  it('Dvorak keeps its own record under "layoutProgress", next to the other layouts, and leaves "typingProgress" alone', () => {
    const { data, store } = layoutSetup({ typingProgress: US, layoutProgress: '{"de":{"2":{"completed":true}}}' }, 'dvorak');
    expect(store.recordSublevelCompletion(1, 0, 5)).toBe(true);
    expect(data.typingProgress).toBe(US);
    expect(JSON.parse(data.layoutProgress!)).toEqual({
      de: { '2': { completed: true } },
      dvorak: { '1': { completed: false, currentSublevel: 1, completedSublevels: 1, lastUpdated: '2024-05-06T07:08:09.012Z' } },
    });
    expect(store.resumeIndex(1, 5)).toBe(1);
    expect(store.resumeIndex(2, 5)).toBe(0);
  });

  it('UK shares "typingProgress" with US', () => {
    const { data, store } = layoutSetup({ typingProgress: US }, 'uk');
    expect(store.resumeIndex(1, 5)).toBe(0);
    store.recordSublevelCompletion(2, 1, 5);
    expect(Object.keys(JSON.parse(data.typingProgress!))).toEqual(['1', '2']);
    expect(data.layoutProgress).toBeUndefined();
  });

  it.each([
    ['text that is not JSON', '{"dvorak":', true],
    ['a layout member that is not an object', '{"dvorak":[1]}', false],
  ])('damaged layout progress (%s) is never written over', (_what, stored, logsLoad) => {
    const { data, store, logged } = layoutSetup({ layoutProgress: stored }, 'dvorak');
    expect(store.resumeIndex(1, 5)).toBe(0);
    expect(store.recordSublevelCompletion(1, 0, 5)).toBe(false);
    expect(data.layoutProgress).toBe(stored);
    expect(logged).toEqual([...(logsLoad ? ['Failed to load layoutProgress:'] : []), 'Failed to save layoutProgress:']);
  });
});
