import { describe, expect, it } from 'vitest';
import { resumePoint, type ResumePoint } from './resumePoint';

const LEVELS = [1, 2, 3, 4, 5].map((id) => ({ id, title: `Level ${id} title` }));
const done = { completed: true, currentSublevel: 0, completedSublevels: 5 };
const started = { completed: false, currentSublevel: 2, completedSublevels: 2 };
const level = (id: number, isStarted: boolean): ResumePoint => ({ kind: 'level', level: LEVELS[id - 1]!, started: isStarted });

describe('where a typist without statistics goes on', () => {
  it.each<[string, Record<string, unknown>, Record<string, unknown>, ResumePoint]>([
    ['nothing stored: a first-time typist', {}, {}, { kind: 'new' }],
    ['records that say nothing was typed', { '1': { completed: false, currentSublevel: 0 }, '2': 'junk', '3': null }, {}, { kind: 'new' }],
    ['levels 1 to 3 finished: level 4', { '1': done, '2': done, '3': done }, {}, level(4, false)],
    ['a started level comes first', { '1': done, '2': done, '4': started }, {}, level(4, true)],
    ['a started level counts by its current sublevel alone', { '3': { currentSublevel: 1 } }, {}, level(3, true)],
    ['a gap before the furthest finished level: the one after it', { '1': done, '4': done }, {}, level(5, false)],
    ['the last level finished with gaps before: the first gap', { '1': done, '5': done }, {}, level(2, false)],
    ['every level finished', Object.fromEntries(LEVELS.map((l) => [String(l.id), done])), {}, { kind: 'levelsDone' }],
    ['only chapters typed', {}, { gemma: { 'chapter-1': { completed: false, currentSegment: 1 } } }, { kind: 'stories' }],
    ['a story record without chapters', {}, { gemma: { notes: 1 }, other: 'junk' }, { kind: 'new' }],
    ['records of unknown levels', { '99': done, toString: done }, {}, { kind: 'new' }],
  ])('%s', (_, typing, stories, expected) => {
    expect(resumePoint(LEVELS, typing, stories)).toEqual(expected);
  });
});
