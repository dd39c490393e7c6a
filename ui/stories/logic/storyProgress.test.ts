import { describe, expect, it } from 'vitest';
import {
  LOAD_FAILED,
  SAVE_FAILED,
  STORY_PROGRESS_KEY,
  completedChapterCount,
  createStoryProgressStore,
  isChapterCompleted,
  readStoryProgress,
  resumeSegment,
  storyPercent,
  storyRecord,
  type KeyValueStorage,
} from './storyProgress';
import { percentLabel, storiesPercent } from './storyBrowser';
import { StoredValueUnusable } from '../../practice/logic/storage';

const T1 = Date.UTC(2024, 4, 6, 7, 8, 9, 12); // 2024-05-06T07:08:09.012Z
const T2 = Date.UTC(2025, 0, 2, 3, 4, 5, 600); // 2025-01-02T03:04:05.600Z

class FakeStorage implements KeyValueStorage {
  value: string | null;
  failGet = false;
  failSet = false;
  constructor(value: string | null = null) {
    this.value = value;
  }
  getItem(key: string) {
    expect(key).toBe(STORY_PROGRESS_KEY);
    if (this.failGet) throw new Error('store closed');
    return this.value;
  }
  setItem(key: string, value: string) {
    expect(key).toBe(STORY_PROGRESS_KEY);
    if (this.failSet) throw new Error('quota exceeded');
    this.value = value;
  }
}

const KEY = 'the tiger king';

function setup(stored: unknown) {
  const storage = new FakeStorage(stored === undefined ? null : typeof stored === 'string' ? stored : JSON.stringify(stored));
  let clock = T1;
  const logged: string[] = [];
  const reported: unknown[] = [];
  const store = createStoryProgressStore({ storage, now: () => clock, log: (prefix) => logged.push(prefix), onSaveFailed: (e) => reported.push(e) });
  const finish = (segmentIndex: number, total: number, wpm: number, accuracy: number, chapterId = 2) =>
    store.recordSegment({ storyKey: KEY, chapterId, last: segmentIndex === total - 1, segmentIndex, wpm, accuracy });
  return {
    storage,
    store,
    logged,
    reported,
    finish,
    at: (t: number) => (clock = t),
    entry: (chapterId = 2) => JSON.parse(storage.value!)[KEY][`chapter-${chapterId}`],
  };
}

describe('recording finished segments', () => {
  it('a chapter finished in one go ends completed, at 0, with the best figures of any segment', () => {
    const { storage, finish, at } = setup(undefined);
    finish(0, 3, 41, 97);
    finish(1, 3, 55, 92);
    at(T2);
    finish(2, 3, 38, 99);
    expect(storage.value).toBe(
      '{"the tiger king":{"chapter-2":{"completed":true,"currentSublevel":0,"wpm":55,"accuracy":99,"lastCompleted":"2025-01-02T03:04:05.600Z"}}}',
    );
  });

  it('a chapter left after its second of five segments reopens at its third', () => {
    const { store, finish, entry } = setup(undefined);
    finish(0, 5, 40, 95);
    finish(1, 5, 42, 96);
    expect(entry()).toEqual({ completed: false, currentSublevel: 2, wpm: 42, accuracy: 96, lastCompleted: '2024-05-06T07:08:09.012Z' });
    expect(resumeSegment(store.storedResumePoint(KEY, 2), 5)).toBe(2);
  });

  it.each([
    // [label, earlier best, segment figures, stored figures]
    ['a slower replay keeps the earlier best', [60, 98], [45, 90], [60, 98]],
    ['a faster replay raises both though the chapter is unfinished', [60, 90], [70, 95], [70, 95]],
    ['each figure is kept or raised on its own', [60, 90], [50, 99], [60, 99]],
    ['best figures stored as text count as none', ['90', '99'], [30, 80], [30, 80]],
    ['an accuracy below 0 on an entry without one stores 0', [undefined, undefined], [12, -30], [12, 0]],
  ])('%s', (_label, [wpm, accuracy], [w, a], [wantWpm, wantAccuracy]) => {
    const { finish, entry } = setup({ [KEY]: { 'chapter-2': { completed: false, currentSublevel: 1, wpm, accuracy, lastCompleted: 'x' } } });
    finish(1, 5, w as number, a as number);
    expect(entry()).toMatchObject({ completed: false, currentSublevel: 2, wpm: wantWpm, accuracy: wantAccuracy });
  });

  it('replaying a completed chapter moves it back to in progress until its last segment', () => {
    const { store, finish, entry } = setup({
      [KEY]: {
        'chapter-1': { completed: true, currentSublevel: 0, wpm: 50, accuracy: 97, lastCompleted: 'a' },
        'chapter-2': { completed: true, currentSublevel: 0, wpm: 50, accuracy: 97, lastCompleted: 'b', note: 'dropped' },
      },
    });
    expect(completedChapterCount(store.record(KEY), 3)).toBe(2);
    finish(0, 3, 40, 90);
    expect(entry()).toEqual({ completed: false, currentSublevel: 1, wpm: 50, accuracy: 97, lastCompleted: '2024-05-06T07:08:09.012Z' });
    expect(isChapterCompleted(store.record(KEY), 2)).toBe(false);
    expect(completedChapterCount(store.record(KEY), 3)).toBe(1);
    finish(1, 3, 40, 90);
    finish(2, 3, 40, 90);
    expect(completedChapterCount(store.record(KEY), 3)).toBe(2);
  });

  it('keeps other stories, other chapters and their order; a new chapter goes last', () => {
    const { storage, finish } = setup({
      'gemma': { 'chapter-1': { completed: true } },
      [KEY]: { 'chapter-3': { completed: false, currentSublevel: 1 }, 'chapter-2': { completed: false, currentSublevel: 3 } },
    });
    finish(3, 5, 40, 90);
    finish(0, 2, 40, 90, 1);
    const all = JSON.parse(storage.value!);
    expect(Object.keys(all)).toEqual(['gemma', KEY]);
    expect(all.gemma).toEqual({ 'chapter-1': { completed: true } });
    expect(Object.keys(all[KEY])).toEqual(['chapter-3', 'chapter-2', 'chapter-1']);
    expect(all[KEY]['chapter-2'].currentSublevel).toBe(4);
  });

  it('a story record that is no object is started afresh', () => {
    const { finish, entry } = setup({ [KEY]: 'junk' });
    finish(0, 2, 40, 90);
    expect(entry()).toMatchObject({ completed: false, currentSublevel: 1, wpm: 40, accuracy: 90 });
  });
});

describe('unusable stored values', () => {
  it.each([
    // [label, stored text, logs when read, what the notice says it holds]
    ['not JSON', '{"the tiger king": {chap', true, 'text that is not JSON'],
    ['JSON but an array', '[1,2]', false, 'an array'],
    ['JSON but a number', '42', false, 'a number'],
    ['JSON null', 'null', false, 'null'],
    ['JSON but a string', '"x"', false, 'a string'],
  ])('%s reads as no progress, is left unchanged by a finished segment, and the user is told', (_label, text, logsRead, holds) => {
    const { storage, store, logged, reported, finish } = setup(text);
    expect(store.read()).toEqual({});
    expect(store.storedResumePoint(KEY, 2)).toBeUndefined();
    expect(finish(0, 3, 40, 90)).toBe(false);
    expect(finish(2, 3, 40, 90)).toBe(false);
    expect(storage.value).toBe(text);
    expect(logged).toEqual([...(logsRead ? [LOAD_FAILED, LOAD_FAILED] : []), SAVE_FAILED, SAVE_FAILED]);
    expect(reported.map((e) => e instanceof StoredValueUnusable && [e.key, e.holds])).toEqual([
      ['storyProgress', holds],
      ['storyProgress', holds],
    ]);
  });

  it('a write the storage takes but does not keep is a refused write: logged, reported, value as it was', () => {
    const before = JSON.stringify({ [KEY]: { 'chapter-2': { completed: false, currentSublevel: 1 } } });
    const storage = new FakeStorage(before);
    storage.setItem = () => {}; // a full profile: no error, nothing kept
    const logged: string[] = [];
    const reported: unknown[] = [];
    const store = createStoryProgressStore({ storage, now: () => T1, log: (prefix) => logged.push(prefix), onSaveFailed: (e) => reported.push(e) });
    expect(store.recordSegment({ storyKey: KEY, chapterId: 2, last: false, segmentIndex: 1, wpm: 40, accuracy: 90 })).toBe(false);
    expect(storage.value).toBe(before);
    expect(logged).toEqual([SAVE_FAILED]);
    expect(reported).toHaveLength(1);
  });

  it('a store that refuses to read: no progress, nothing written, the next read works again', () => {
    const { storage, store, logged, finish } = setup({ [KEY]: { 'chapter-2': { completed: false, currentSublevel: 2 } } });
    storage.failGet = true;
    expect(store.storedResumePoint(KEY, 2)).toBeUndefined();
    expect(finish(2, 5, 40, 90)).toBe(false);
    storage.failGet = false;
    expect(store.storedResumePoint(KEY, 2)).toBe(2);
    expect(logged).toEqual([LOAD_FAILED, SAVE_FAILED]);
  });

  it('a store that refuses the write keeps its value and the failure is logged', () => {
    const before = { [KEY]: { 'chapter-2': { completed: false, currentSublevel: 2 } } };
    const { storage, logged, finish } = setup(before);
    storage.failSet = true;
    expect(finish(4, 5, 40, 90)).toBe(false);
    expect(JSON.parse(storage.value!)).toEqual(before);
    expect(logged).toEqual([SAVE_FAILED]);
  });

  it('a record or entry missing fields reads as not completed, no resume point, no figures', () => {
    const { store, finish, entry } = setup({ [KEY]: { 'chapter-2': {}, 'chapter-4': { completed: 'true' } } });
    const record = store.record(KEY);
    expect([isChapterCompleted(record, 2), isChapterCompleted(record, 4), completedChapterCount(record, 5)]).toEqual([false, false, 0]);
    expect(resumeSegment(store.storedResumePoint(KEY, 2), 5)).toBe(0);
    finish(0, 5, 33, 88);
    expect(entry()).toMatchObject({ wpm: 33, accuracy: 88 });
  });

  it('story keys are own members only', () => {
    expect(storyRecord(readStoryProgress(new FakeStorage('{}')).value, 'constructor')).toEqual({});
  });

  it.each([
    ['own ids only', { 'chapter-1': { completed: true }, 'chapter-3': { completed: true }, 'chapter-4': { completed: true } }, 3, 2],
    ['names that are no chapter id', { 'chapter-x': { completed: true }, 'chapter-01': { completed: true }, 'chapter-0': { completed: true }, 'other-2': { completed: true } }, 8, 0],
    ['a damaged record claiming far more chapters', Object.fromEntries(Array.from({ length: 20 }, (_, i) => [`chapter-${i + 1}`, { completed: true }])), 8, 8],
    ['an entry that says so only loosely', { 'chapter-1': { completed: 'true' }, 'chapter-2': 'done' }, 8, 0],
  ])('completed chapters count %s', (_label, record, chapters, count) => {
    expect(completedChapterCount(record, chapters)).toBe(count);
    expect(storiesPercent(completedChapterCount(record, chapters), chapters)).toBeLessThanOrEqual(100);
  });
});

describe('resume point and percentages', () => {
  it.each([
    // [stored currentSublevel, segments, resume index]
    [undefined, 3, 0],
    [2, 3, 2],
    [0, 3, 0],
    [7, 3, 2],
    [-1, 3, 0],
    [1.5, 3, 0],
    ['2', 3, 0],
    [null, 3, 0],
  ])('stored %j in a chapter of %i segments resumes at %i', (stored, segments, want) => {
    expect(resumeSegment(stored, segments)).toBe(want);
  });

  it.each([
    // [completed, chapters, stories-screen bar, its label, story-screen percent]
    [1, 8, 12.5, 13, 13],
    [8, 8, 100, 100, 100],
    [0, 8, 0, 0, 0],
    [1, 3, 100 / 3, 33, 33],
    [2, 3, 200 / 3, 67, 67],
    [1, 0, 0, 0, 0],
  ])('%i of %i chapters: bar %d, label %i %%, story screen %i %%', (done, total, bar, label, story) => {
    expect(storiesPercent(done, total)).toBeCloseTo(bar, 10);
    expect(percentLabel(storiesPercent(done, total))).toBe(label);
    expect(storyPercent(done, total)).toBe(story);
  });
});
