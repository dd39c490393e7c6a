import { describe, expect, it } from 'vitest';
import type { Level } from '../../content/types';
import {
  accuracyBarPercent,
  completedSublevelCount,
  listLevels,
  storedFigures,
  sublevelPreview,
  wpmBarPercent,
  type LevelFilter,
  type StoredProgress,
} from './levelBrowser';

const level = (id: number, n: number, title = `Level ${id}`): Level => ({
  id,
  title,
  description: `Practice ${title.toLowerCase()}.`,
  difficulty: 'Beginner',
  focus: 'Keys',
  sublevels: Array.from({ length: n }, (_, i) => ({ id: i + 1, text: `text ${i + 1}` })),
});

const levels = [level(1, 5, 'Home Row'), level(2, 5, 'Upper Row'), level(3, 10, 'Prose'), level(12, 2, 'Short')];
const progress: StoredProgress = {
  '1': { completed: true, currentSublevel: 4, completedSublevels: 5, wpm: 40, accuracy: 95 },
  '2': { completed: false, currentSublevel: 3, completedSublevels: 2 },
  '3': { completed: 'true', currentSublevel: 3 },
};

describe('listLevels', () => {
  it.each<[LevelFilter, string, number[]]>([
    ['all', '', [1, 2, 3, 12]],
    ['completed', '', [1]],
    ['incomplete', '', [2, 3, 12]],
    ['all', 'row', [1, 2]],
    ['all', 'ROW', [1, 2]],
    ['incomplete', 'row', [2]],
    ['completed', 'prose', []],
    ['all', '1', [1]],
    ['all', '2', [2]],
    ['all', '01', []],
    ['all', ' row', [1, 2]],
    ['all', 'row ', []],
    ['all', 'practice', [1, 2, 3, 12]],
  ])('filter %s with %j lists %j', (filter, query, ids) => {
    expect(listLevels(levels, progress, filter, query).map((l) => l.id)).toEqual(ids);
  });

  it('treats an empty progress object as nothing started', () => {
    expect(listLevels(levels, {}, 'completed', '')).toEqual([]);
    expect(listLevels(levels, {}, 'incomplete', '')).toHaveLength(levels.length);
  });
});

describe('completedSublevelCount', () => {
  it.each<[string, StoredProgress, number, number]>([
    ['completed fills all', progress, 1, 5],
    ['completedSublevels wins over currentSublevel', progress, 2, 2],
    ['currentSublevel alone', progress, 3, 3],
    ['no record', progress, 12, 0],
    ['text-valued fields', { '2': { completedSublevels: '4', currentSublevel: '2' } }, 2, 0],
    ['fraction falls through to currentSublevel', { '2': { completedSublevels: 1.5, currentSublevel: 1 } }, 2, 1],
    ['never beyond the segments', { '12': { currentSublevel: 9 } }, 12, 2],
    ['never negative', { '2': { completedSublevels: -2 } }, 2, 0],
    ['a record that is not an object', { '2': 7 as never }, 2, 0],
  ])('%s', (_, p, id, expected) => {
    expect(completedSublevelCount(p, levels.find((l) => l.id === id)!)).toBe(expected);
  });
});

describe('storedFigures', () => {
  it.each<[string, StoredProgress, { wpm: number; accuracy: number }]>([
    ['stored figures', progress, { wpm: 40, accuracy: 95 }],
    ['no record', {}, { wpm: 0, accuracy: 0 }],
    ['figures stored as text', { '1': { completed: true, wpm: '40', accuracy: '95' } }, { wpm: 0, accuracy: 0 }],
    ['null figures', { '1': { completed: true, wpm: null, accuracy: null } }, { wpm: 0, accuracy: 0 }],
  ])('%s', (_, p, expected) => {
    expect(storedFigures(p, levels[0]!)).toEqual(expected);
  });
});

describe('bars and previews', () => {
  it.each([
    [200, 100],
    [150, 100],
    [75, 50],
    [0, 0],
    [-10, 0],
  ])('WPM %i fills %i %%', (wpm, pct) => {
    expect(wpmBarPercent(wpm)).toBe(pct);
  });

  it.each([
    [96, 96],
    [120, 100],
    [-150, 0],
  ])('accuracy %i fills %i %%', (acc, pct) => {
    expect(accuracyBarPercent(acc)).toBe(pct);
  });

  it.each([
    [5, 2, 3],
    [10, 2, 8],
    [2, 2, 0],
    [1, 1, 0],
    [0, 0, 0],
  ])('a level of %i sublevels previews %i and has %i more', (n, shown, remaining) => {
    const p = sublevelPreview(level(9, n));
    expect(p.shown.map((s) => s.id)).toEqual(Array.from({ length: shown }, (_, i) => i + 1));
    expect(p.remaining).toBe(remaining);
  });
});
