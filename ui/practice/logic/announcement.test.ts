import { describe, expect, it } from 'vitest';
import { announcement, spokenChar, type Heard } from './announcement';

const at = (text: string, currentPosition: number, errorCount = 0, finished = false): Heard => ({ text, currentPosition, errorCount, finished });

describe('announcement', () => {
  it.each<[string, Heard | null, Heard, string | null]>([
    ['a new run says its first word', null, at('fj fj', 0), 'Next word: fj'],
    ['a new text says its first word', at('old', 2), at('Jack saw', 0), 'Next word: Jack'],
    ['a new run resumed on a space says the space', null, at('a b', 1), 'Next: space'],
    ['a reset says the first word again', at('fj dk', 4, 2), at('fj dk', 0), 'Next word: fj'],
    ['a retry after the panel says the first word again', at('fj', 2, 0, true), at('fj', 0), 'Next word: fj'],
    ['a correct key inside a word stays quiet', at('fjfj dk', 1), at('fjfj dk', 2), null],
    ['reaching the space after a word stays quiet', at('fjfj dk', 3), at('fjfj dk', 4), null],
    ['the space that starts a new word says it', at('fjfj dk', 4), at('fjfj dk', 5), 'Next word: dk'],
    ['a word after a line break is said too', at('one\ntwo', 3), at('one\ntwo', 4), 'Next word: two'],
    ['a wrong key says so and what to type', at('fj', 1), at('fj', 1, 1), 'Wrong key. Type j'],
    ['a second wrong key in a row is said again', at('fj', 1, 1), at('fj', 1, 2), 'Wrong key. Type j'],
    ['a wrong key before a space names the space', at('a b', 1), at('a b', 1, 1), 'Wrong key. Type space'],
    ['a named key (Shift) changes nothing and stays quiet', at('Ab', 0), at('Ab', 0), null],
    ['the finishing key stays quiet: the panel speaks', at('ab', 1), at('ab', 2, 0, true), null],
  ])('%s', (_name, before, now, expected) => {
    expect(announcement(before, now)).toBe(expected);
  });
});

describe('spokenChar', () => {
  it.each([
    [' ', 'space'],
    ['\n', 'Enter'],
    ['F', 'capital F'],
    ['f', 'f'],
    [';', ';'],
    ['7', '7'],
  ])('%j is said as %j', (ch, said) => {
    expect(spokenChar(ch)).toBe(said);
  });
});
