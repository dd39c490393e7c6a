import { describe, expect, it } from 'vitest';
import { mergeChapterEntry, mergeLevelRecord, mergeStoryProgress, mergeTypingProgress } from './mergeProgress';

const T1 = '2026-01-01T10:00:00.000Z';
const T2 = '2026-03-01T10:00:00.000Z';

// A level of 5 sublevels in its possible states.
const inProgress = (current: number, reached = current) => ({ completed: false, currentSublevel: current, completedSublevels: reached, lastUpdated: T1 });
const completed = (wpm: number, accuracy: number, lastCompleted = T1) => ({
  completed: true,
  currentSublevel: 4,
  completedSublevels: 4,
  wpm,
  accuracy,
  lastCompleted,
});

describe('merging one level record', () => {
  const cases: Array<[string, unknown, unknown, unknown]> = [
    ['two unfinished: the furthest resume point and the highest reached', inProgress(1, 3), inProgress(2, 2), inProgress(2, 3)],
    ['completed here, unfinished in the file: completed stays', completed(40, 95), inProgress(3), { ...completed(40, 95), lastUpdated: T1 }],
    ['unfinished here, completed in the file: the completed record, with the later times', { ...inProgress(2), lastUpdated: T2 }, completed(40, 95), { ...completed(40, 95), lastUpdated: T2 }],
    ['a completed level practised again keeps its best figures', { ...completed(50, 90), completed: false, currentSublevel: 1 }, completed(45, 98, T2), { ...completed(50, 98, T2) }],
    ['two completed: the best speed and accuracy each, the later completion', completed(50, 90), completed(45, 98, T2), completed(50, 98, T2)],
    ['damaged here: the file wins', 'garbage', inProgress(2), inProgress(2)],
    ['damaged in the file: this one stays', inProgress(2), null, inProgress(2)],
    ['damaged on both sides: left as it is', 'garbage', [1], 'garbage'],
    ['a field of the wrong type counts as none', { ...inProgress(3), currentSublevel: '4', wpm: 'fast' }, { ...inProgress(1), wpm: 30 }, { ...inProgress(1, 3), wpm: 30 }],
  ];
  it.each(cases)('%s', (_name, here, there, merged) => {
    expect(mergeLevelRecord(here, there)).toEqual(merged);
  });

  it('keeps the leading record\'s field order, new fields after', () => {
    const merged = mergeLevelRecord(inProgress(1), completed(40, 95));
    expect(Object.keys(merged as object)).toEqual(['completed', 'currentSublevel', 'completedSublevels', 'wpm', 'accuracy', 'lastCompleted', 'lastUpdated']);
  });
});

describe('merging one chapter entry', () => {
  const entry = (completed: boolean, currentSublevel: number, wpm: number, accuracy: number, lastCompleted: string) => ({
    completed,
    currentSublevel,
    wpm,
    accuracy,
    lastCompleted,
  });
  const cases: Array<[string, unknown, unknown, unknown]> = [
    ['finished stays finished, best figures of either', entry(true, 0, 40, 90, T1), entry(false, 3, 45, 88, T2), entry(true, 0, 45, 90, T2)],
    ['finished in the file', entry(false, 3, 45, 88, T2), entry(true, 0, 40, 90, T1), entry(true, 0, 45, 90, T2)],
    ['two unfinished: the furthest segment', entry(false, 1, 30, 99, T2), entry(false, 4, 35, 90, T1), entry(false, 4, 35, 99, T2)],
    ['damaged here', 7, entry(false, 2, 30, 90, T1), entry(false, 2, 30, 90, T1)],
  ];
  it.each(cases)('%s', (_name, here, there, merged) => {
    expect(mergeChapterEntry(here, there)).toEqual(merged);
  });
});

describe('merging whole values', () => {
  const here = { '2': completed(40, 95), '5': inProgress(1) };
  const there = { '5': inProgress(3), '12': inProgress(2) };

  it('unions the levels, in ascending order', () => {
    const merged = mergeTypingProgress(here, there);
    expect(Object.keys(merged)).toEqual(['2', '5', '12']);
    expect(merged['5']).toEqual(inProgress(3));
    expect(merged['12']).toBe(there['12']);
  });

  it('an empty side gives the other one, byte for byte', () => {
    expect(JSON.stringify(mergeTypingProgress({}, there))).toBe(JSON.stringify(there));
    expect(JSON.stringify(mergeTypingProgress(here, {}))).toBe(JSON.stringify(here));
  });

  it('merging the same file twice changes nothing the second time', () => {
    const stories = {
      alice: { 'chapter-1': { completed: false, currentSublevel: 2, wpm: 30, accuracy: 90, lastCompleted: T1 } },
      'the tiger king': { 'chapter-2': { completed: true, currentSublevel: 0, wpm: 50, accuracy: 97, lastCompleted: T1 } },
    };
    const file = {
      alice: { 'chapter-1': { completed: true, currentSublevel: 0, wpm: 28, accuracy: 95, lastCompleted: T2 }, 'chapter-3': { completed: false, currentSublevel: 1, wpm: 20, accuracy: 80, lastCompleted: T2 } },
      broken: 'garbage',
    };
    const levelsOnce = JSON.stringify(mergeTypingProgress(here, there));
    expect(JSON.stringify(mergeTypingProgress(JSON.parse(levelsOnce), there))).toBe(levelsOnce);
    const storiesOnce = JSON.stringify(mergeStoryProgress(stories, file));
    expect(JSON.stringify(mergeStoryProgress(JSON.parse(storiesOnce), file))).toBe(storiesOnce);
    expect(JSON.parse(storiesOnce)).toEqual({
      alice: {
        'chapter-1': { completed: true, currentSublevel: 0, wpm: 30, accuracy: 95, lastCompleted: T2 },
        'chapter-3': file.alice['chapter-3'],
      },
      'the tiger king': stories['the tiger king'],
      broken: 'garbage',
    });
  });

  it('a member named "__proto__" stays a member', () => {
    const merged = mergeTypingProgress({}, JSON.parse('{"__proto__": {"completed": true}}'));
    expect(Object.getPrototypeOf(merged)).toBe(Object.prototype);
    expect(JSON.stringify(merged)).toBe('{"__proto__":{"completed":true}}');
  });
});
