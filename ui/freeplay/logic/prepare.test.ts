import { describe, expect, it } from 'vitest';
import { checkSource, decodeTextFile, leftOutLine, MAX_TEXT_CHARS, prepareText, type PrepareOptions } from './prepare';

const ALL: PrepareOptions = { keepCapitals: true, keepPunctuation: true };
const bytes = (...b: number[]) => new Uint8Array(b);
const utf8 = (s: string) => new Uint8Array(Buffer.from(s, 'utf8'));

describe('preparing a text', () => {
  it.each([
    ['Windows and old Mac line ends', 'one\r\ntwo\rthree\nfour', 'one two three four'],
    ['paragraphs become one space, as in chapters', 'First.\n\n\nSecond.', 'First. Second.'],
    ['curly single quotes and apostrophes', '\u2018It\u2019s\u2019', "'It's'"],
    ['curly double quotes and guillemets', '\u201cHi\u201d \u00abyo\u00bb \u201elow\u201c', '"Hi" "yo" "low"'],
    ['en, em and minus dashes', 'a\u2013b \u2014 c\u2212d', 'a-b - c-d'],
    ['an ellipsis is three stops', 'wait\u2026', 'wait...'],
    ['no-break, thin and wide spaces', 'a\u00a0b\u202fc\u2009d\u3000e', 'a b c d e'],
    ['runs of white space collapse, ends trimmed', '  a \t\t b  \n ', 'a b'],
    ['invisible marks vanish without a gap', '\ufeffco\u00adop\u200ber', 'cooper'],
    ['combining accents are one character, left out whole', 'cafe\u0301 ok', 'caf ok'],
  ])('%s', (_name, source, expected) => {
    expect(prepareText(source, ALL).text).toBe(expected);
  });

  it('lists what the keyboard cannot type once per character, an emoji as one, in order of first appearance', () => {
    const p = prepareText('Café crème ✓ déjà 😀 vu ✓', ALL);
    expect(p.text).toBe('Caf crme dj vu');
    expect(p.leftOut).toEqual([
      { char: 'é', count: 2 },
      { char: 'è', count: 1 },
      { char: '✓', count: 2 },
      { char: 'à', count: 1 },
      { char: '😀', count: 1 },
    ]);
    expect(leftOutLine(p.leftOut)).toBe('Left out: é ×2, è ×1, ✓ ×2, à ×1, 😀 ×1');
    expect(leftOutLine([])).toBeNull();
  });

  it.each([
    ['capitals off', { keepCapitals: false, keepPunctuation: true }, 'Hello, World! It\u2019s 5-6.', "hello, world! it's 5-6."],
    ['punctuation off', { keepCapitals: true, keepPunctuation: false }, 'Hello, World! It\u2019s well-known: a/b.', 'Hello World Its well known a b'],
    ['both off', { keepCapitals: false, keepPunctuation: false }, '\u201cYes\u2014No?\u201d', 'yes no'],
  ])('%s', (_name, options, source, expected) => {
    expect(prepareText(source, options).text).toBe(expected);
  });

  it('keeps what another layout types when its predicate says so', () => {
    const withUmlauts = (c: string) => (c >= ' ' && c <= '~') || 'äöüß'.includes(c);
    expect(prepareText('Grüße, café', ALL, withUmlauts)).toEqual({ text: 'Grüße, caf', leftOut: [{ char: 'é', count: 1 }] });
  });
});

describe('refusing a text', () => {
  const limit = 'at most 50,000';
  it.each([
    ['an empty file', bytes(), 'The file is empty.'],
    ['a file of white space only', utf8(' \n\t'), 'The text is empty.'],
    ['a binary file (NUL bytes)', bytes(0x50, 0x4b, 0x03, 0x04, 0x00, 0x00), 'NUL bytes'],
    ['a stray continuation byte', bytes(0x61, 0x80, 0x62), 'not UTF-8'],
    ['a truncated sequence at the end', bytes(0x61, 0xe2, 0x82), 'not UTF-8'],
    ['an overlong form', bytes(0xc0, 0xaf), 'not UTF-8'],
    ['an encoded surrogate', bytes(0xed, 0xa0, 0x80), 'not UTF-8'],
    ['Latin-1 text', bytes(0x63, 0x61, 0x66, 0xe9), 'not UTF-8'],
    ['a text over the limit', utf8('a'.repeat(MAX_TEXT_CHARS + 1)), limit],
    ['a file far over the limit', new Uint8Array(MAX_TEXT_CHARS * 4 + 4).fill(0x61), limit],
  ])('%s', (_name, file, problem) => {
    const r = decodeTextFile(file);
    expect(r.ok).toBe(false);
    expect(!r.ok && r.problem).toContain(problem);
  });

  it('takes UTF-8 up to the limit counted in characters (an emoji is one), skipping a byte order mark', () => {
    const text = '😀'.repeat(MAX_TEXT_CHARS);
    expect(decodeTextFile(utf8(text))).toEqual({ ok: true, text });
    expect(decodeTextFile(bytes(0xef, 0xbb, 0xbf, 0x68, 0xc3, 0xa9))).toEqual({ ok: true, text: 'hé' });
    expect(checkSource(`${text}!`)).toEqual({ ok: false, problem: 'The text is too long: 50,001 characters, and at most 50,000 are taken.' });
  });
});
