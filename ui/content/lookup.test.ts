import { describe, expect, test } from 'vitest';
import { allLevels, levelByParam, matchesQuery, nextLevel, sublevelAt } from './lookup';

const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);
const level = (id: number) => allLevels()[id - 1]!;
const matching = (query: string) => allLevels().filter((l) => matchesQuery(l, query)).map((l) => l.id);

describe('levelByParam', () => {
  test.each([
    ['7', 7],
    ['07', 7],
    [' 7', 7],
    ['\n\t7', 7],
    ['7abc', 7],
    ['+7', 7],
    ['7.9', 7],
    ['40', 40],
    ['0x1A', 26],
    ['0X1a', 26],
    ['abc', 1],
    ['', 1],
    ['0', 1],
    ['41', 1],
    ['-3', 1],
    ['0x', 1],
    ['x7', 1],
    ['- 7', 1],
  ])('%j selects level %i', (param, id) => {
    expect(levelByParam(param).id).toBe(id);
  });
});

describe('nextLevel', () => {
  test.each([
    [1, 2],
    [28, 29],
    [39, 40],
    [40, undefined],
  ])('after level %i comes %s', (id, next) => {
    expect(nextLevel(level(id))?.id).toBe(next);
  });
});

describe('matchesQuery', () => {
  test.each([
    ['9', [9]],
    ['40', [40]],
    ['home row', [...range(1, 7), 16]],
    ['row', range(1, 26)],
    ['HOME', matching('home')],
    ['Dr. Maya', [39]],
    ['semicolon', [4]],
    ['comma keys', [22]],
    ['', range(1, 40)],
    ['09', []],
    [' 9', []],
    ['xyzzy', []],
  ])('%j matches levels %j', (query, ids) => {
    expect(matching(query)).toEqual(ids);
  });

  test('"home" is not an empty match', () => {
    expect(matching('home')).toEqual([...range(1, 7), 16, 17, 18]);
  });
});

describe('sublevelAt', () => {
  test.each([
    [1, 0, 1],
    [1, 4, 5],
    [1, 5, undefined],
    [40, 9, 10],
    [40, 10, undefined],
    [29, -1, undefined],
    [29, 1.5, undefined],
    [29, Number.NaN, undefined],
  ])('level %i position %s is sublevel %s', (id, k, sublevelId) => {
    expect(sublevelAt(level(id), k)?.id).toBe(sublevelId);
  });

  test('gives the stored text at that position', () => {
    expect(sublevelAt(level(6), 0)?.text).toBe('sad sad has has fad fad ash ash lad lad jag jag lag lag gal gal');
  });
});
