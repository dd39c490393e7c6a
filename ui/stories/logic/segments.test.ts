import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { cutSegments } from './segments';
import type { Story } from './storyLibrary';

const words = (n: number, from = 1) => Array.from({ length: n }, (_, i) => `w${from + i}`);
const fixture = JSON.parse(readFileSync(new URL('../../public/storyfiles/test.json', import.meta.url), 'utf8')) as Story;
const chapter = (id: number) => fixture.chapters.find((c) => c.chapter_id === id)!.content;

describe('cutting a chapter into segments', () => {
  it('250 words give 100, 100 and 50, never typing the space between two segments', () => {
    const segments = cutSegments(words(250).join(' '));
    expect(segments.map((s) => s.split(' ').length)).toEqual([100, 100, 50]);
    expect(segments[1]!.startsWith('w101 ')).toBe(true);
    expect(segments[1]!.endsWith(' w200')).toBe(true);
    expect(segments[2]!.endsWith('w250')).toBe(true);
  });

  it.each([
    // [label, content, segments]
    ['exactly 100 words make one segment', words(100).join(' '), [words(100).join(' ')]],
    ['101 words leave a one-word segment', words(101).join(' '), [words(100).join(' '), 'w101']],
    ['any run of white space is one cut', 'a \n\t b\u00a0\u00a0c\u2003d\u3000e', ['a b c d e']],
    ['a leading line break asks for a space first', '\nThe kettle sang', [' The kettle sang']],
    ['a trailing run ends the last segment with one space', 'went out. \n', ['went out. ']],
    ['white space only is a single space to type', ' \n ', [' ']],
    ['an empty chapter has nothing to type', '', []],
  ])('%s', (_label, content, want) => {
    expect(cutSegments(content)).toEqual(want);
  });

  it('a leading run counts as a word: 99 words after it still fit one segment, 100 do not', () => {
    expect(cutSegments(`\n${words(99).join(' ')}`)).toHaveLength(1);
    expect(cutSegments(`\n${words(100).join(' ')}`)).toEqual([` ${words(99).join(' ')}`, 'w100']);
  });

  it('the test story: tabs and no-break spaces become single spaces, edges stay, 117 words make two', () => {
    const first = cutSegments(chapter(1));
    expect(first).toHaveLength(1);
    expect(first[0]).toMatch(/^ The kettle sang/);
    expect(first[0]).not.toMatch(/[\t\n\u00a0]| {2}/);
    expect(first[0]).toContain('read 3 coins');

    const second = cutSegments(chapter(2));
    expect(second[second.length - 1]).toMatch(/again\. $/);
    expect(second.join(' ')).toContain('north—past');

    expect(cutSegments(chapter(3)).map((s) => s.split(' ').length)).toEqual([100, 17]);
  });
});
