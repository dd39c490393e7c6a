import { describe, expect, test } from 'vitest';
import { catalogue } from './catalogue';
import type { Level } from './types';

const HOME = 'asdfghjkl';
const UPPER = 'qwertyuiop';
const BOTTOM = 'zxcvbnm';
const ALPHABET = 'abcdefghijklmnopqrstuvwxyz';
const PASSAGE_CHARS = `${ALPHABET}${ALPHABET.toUpperCase()}0123456789 .,;:'-`;

const has = (word: string, row: string) => [...word].some((c) => row.includes(c));
const share = (word: string, row: string) => [...word].filter((c) => row.includes(c)).length / word.length;

interface Rule {
  chars: string;
  length: readonly [number, number];
  passage?: boolean;
  newKeys?: readonly [string, string];
  repeat?: number;
  fits?: (word: string) => boolean;
  wordLength?: readonly [number, number];
  sentence?: boolean;
}

// How the drills that introduce no keys fit their level, by the title before " - ".
// introducedOnly: letters limited to those the key-pair titles have brought in so far.
const FITS: Record<string, { introducedOnly: boolean; fits?: (w: string) => boolean; sentence?: boolean }> = {
  'Home Row Words': { introducedOnly: true, fits: (w) => share(w, HOME) === 1 },
  // Judged by the share of upper-row letters: the classic word "picture" borrows a bottom-row c.
  'Upper Row Words': { introducedOnly: false, fits: (w) => share(w, UPPER) > 0.5 },
  'Home + Upper': { introducedOnly: true, fits: (w) => has(w, HOME) && has(w, UPPER) },
  'Sentence Building': { introducedOnly: true, sentence: true },
  'Bottom Row Words': { introducedOnly: true, fits: (w) => has(w, BOTTOM) },
  'Full Keyboard': { introducedOnly: true, sentence: true },
};

const WORD_LENGTH: Record<string, readonly [number, number]> = {
  Short: [2, 4],
  Medium: [5, 7],
  Long: [8, 20],
};

const KEY_NAMES: Record<string, string> = { Comma: ',', Period: '.', Slash: '/' };
const keyOf = (name: string) => KEY_NAMES[name] ?? name.toLowerCase();

/** Each level's rule, derived from the titles in order: key-pair titles ("... - X & Y") bring in keys. */
function rulesFor(levels: readonly Level[]): Map<number, Rule> {
  const rules = new Map<number, Rule>();
  let letters = '';
  let group = '';
  let punctuation = '';
  for (const level of levels) {
    if (level.id > 28) {
      rules.set(level.id, { chars: PASSAGE_CHARS, length: [771, 1153], passage: true });
      continue;
    }
    const [prefix = '', rest = ''] = level.title.split(' - ');
    const length: [number, number] = level.id === 28 ? [130, 135] : [53, 84];
    const pair = /^(\S+) & (\S+)$/.exec(rest);
    if (pair) {
      const keys = [keyOf(pair[1]!), keyOf(pair[2]!)] as const;
      // Punctuation keys stay in play for the rest of their row's key-pair run only.
      if (prefix !== group) punctuation = '';
      group = prefix;
      for (const key of keys) {
        if (ALPHABET.includes(key)) letters += key;
        else punctuation += key;
      }
      rules.set(level.id, { chars: ` ${letters}${punctuation}`, length, newKeys: keys });
      continue;
    }
    group = '';
    const fit = FITS[prefix];
    if (!fit) throw new Error(`no rule for drill level ${level.id} "${level.title}"`);
    const extra = level.id === 28 ? ',-' : '';
    const repeat = fit.sentence ? undefined : level.id === 14 || level.id === 15 ? 3 : 2;
    rules.set(level.id, {
      chars: ` ${fit.introducedOnly ? letters : ALPHABET}${extra}`,
      length,
      repeat,
      fits: fit.fits,
      wordLength: WORD_LENGTH[rest.split(' ')[0]!],
      sentence: fit.sentence,
    });
  }
  return rules;
}

function violations(text: string, rule: Rule, first: boolean): string[] {
  const found: string[] = [];
  const isLetter = (c: string | undefined) => c !== undefined && /[a-z]/i.test(c);
  [...text].forEach((c, i) => {
    const code = c.charCodeAt(0);
    if (code < 0x20 || code > 0x7e || c.length !== 1) found.push(`char ${i} U+${code.toString(16)} is not printable ASCII`);
    else if (!rule.chars.includes(c)) found.push(`char ${i} ${JSON.stringify(c)} is not allowed here`);
    if (c === ' ' && (i === 0 || i === text.length - 1 || text[i - 1] === ' ')) found.push(`char ${i}: stray space`);
    if (rule.sentence && c === ',' && !(isLetter(text[i - 1]) && text[i + 1] === ' ')) found.push(`char ${i}: loose comma`);
    if (rule.sentence && c === '-' && !(isLetter(text[i - 1]) && isLetter(text[i + 1]))) found.push(`char ${i}: loose hyphen`);
  });
  const [min, max] = rule.length;
  if (text.length < min || text.length > max) found.push(`length ${text.length} outside ${min}-${max}`);
  const words = text.split(' ');

  if (rule.passage) {
    if (words.length < 106 || words.length > 168) found.push(`${words.length} words, outside 106-168`);
    if (!/^[A-Z]/.test(text)) found.push('does not start with a capital');
    if (!text.endsWith('.')) found.push('does not end with "."');
    // A stray mark left by an edit (",," or ";,") types fine but reads wrong.
    const doubled = /[,;:][,;:.]|\.\./.exec(text);
    if (doubled) found.push(`doubled punctuation "${doubled[0]}" at char ${doubled.index}`);
  }
  if (rule.newKeys) {
    const [a, b] = rule.newKeys;
    for (const key of rule.newKeys) if (!text.includes(key)) found.push(`never uses the new key ${key}`);
    if (first) {
      const doubled = [a + a, a + a, a + a, a + a, b + b, b + b, b + b, b + b].join(' ') + ' ';
      if (!text.startsWith(doubled)) found.push(`does not open with "${doubled}"`);
      const alternation = text.slice(doubled.length);
      if ([...alternation].some((c) => c !== a && c !== b && c !== ' ')) found.push('the alternation strays from the new keys');
    }
  }
  if (rule.repeat) {
    const r = rule.repeat;
    if (words.length % r !== 0) found.push(`${words.length} words is not a whole number of ${r}-word runs`);
    for (let i = 0; i < words.length; i += r) {
      const run = words.slice(i, i + r);
      if (run.some((w) => w !== run[0])) found.push(`words ${i}-${i + r - 1} are not one word ${r} times: ${run.join(' ')}`);
      if (i > 0 && words[i - 1] === run[0]) found.push(`"${run[0]}" runs on past ${r} times at word ${i}`);
    }
  }
  for (const word of rule.fits || rule.wordLength ? words : []) {
    if (rule.fits && !rule.fits(word)) found.push(`"${word}" does not fit the level`);
    const band = rule.wordLength;
    if (band && (word.length < band[0] || word.length > band[1])) found.push(`"${word}" is not ${band[0]}-${band[1]} letters`);
  }
  if (rule.sentence && !/[a-z]$/.test(text)) found.push('a sentence must end on a letter');
  return found;
}

const rules = rulesFor(catalogue);
const texts = catalogue.flatMap((level) =>
  level.sublevels.map((sublevel, k) => ({
    where: `level ${level.id} sublevel ${sublevel.id}`,
    text: sublevel.text,
    rule: rules.get(level.id)!,
    first: k === 0,
  })),
);

describe('catalogue texts', () => {
  test.each(texts)('$where is typeable and fits its level', ({ text, rule, first }) => {
    expect(violations(text, rule, first)).toEqual([]);
  });

  test('the rule checker rejects texts that break the rules', () => {
    const pair = rules.get(4)!;
    const words = rules.get(14)!;
    const passage = rules.get(29)!;
    const cases: [string, Rule, string][] = [
      ['ff ff ff ff jj jj jj jj fj jf fjf jfj ff jj\tfj jf fjf jfj fj jf fjf jfj fff', rules.get(1)!, 'printable ASCII'],
      ['ff ff ff ff jj jj jj jj fj jf fjf jfj ff jj  fj jf fjf jfj fj jf fjf jfj ff', rules.get(1)!, 'stray space'],
      ['ff ff ff ff jj jj jj jj fj jf fjf jfj ff jj fj jf fjf jfj fj jf fjf jfj fjd', rules.get(1)!, '"d" is not allowed'],
      ['asdf jkl; a lad; a sad lass; all fall; a flask; add ads; alas; ask dad; a j', pair, 'does not open with'],
      ['ask ask dad dad sad sad lad lad fall fall flask flask salad salad lass lass', pair, 'never uses the new key ;'],
      ['proper proper picture picture picture poetry poetry poetry poetry quote', words, 'not one word 3 times'],
      ['proper proper proper salads salads salads poetry poetry poetry', words, '"salads" does not fit'],
      [`${'Word '.repeat(120)}ends here`, passage, 'does not end with'],
      [`${'word '.repeat(160)}ends.`, passage, 'does not start with a capital'],
      [`${'Word, '.repeat(120)}ends,, here.`, passage, 'doubled punctuation ",,"'],
    ];
    for (const [text, rule, complaint] of cases) {
      expect(violations(text, rule, true).join('\n'), text).toContain(complaint);
    }
  });

  test('the quoted examples open their levels word for word', () => {
    const examples: [number, string][] = [
      [1, 'ff ff ff ff jj jj jj jj ff jj ff jj fj fj fj jf jf jf fjf jfj jff jjf jfj'],
      [6, 'sad sad has has fad fad ash ash lad lad jag jag lag lag gal gal'],
      [14, 'proper proper proper picture picture picture poetry poetry poetry'],
      [27, 'the quick brown fox jumps over the lazy dog with amazing grace'],
      [
        28,
        'advanced programming concepts include object-oriented design, algorithm optimization, memory management, and concurrent processing',
      ],
    ];
    for (const [id, text] of examples) expect(catalogue[id - 1]!.sublevels[0]!.text).toBe(text);
  });

  test('the longest text is the 1153-character passage of level 40', () => {
    const longest = texts.reduce((a, b) => (b.text.length > a.text.length ? b : a));
    expect(longest.text.length).toBe(1153);
    expect(longest.where).toMatch(/^level 40 /);
  });
});

describe('catalogue table', () => {
  test('levels run 1 to 40 with 5 drills or 10 passages each, numbered from 1', () => {
    expect(catalogue.map((level) => level.id)).toEqual(Array.from({ length: 40 }, (_, i) => i + 1));
    for (const level of catalogue) {
      const expected = level.id <= 28 ? 5 : 10;
      expect(level.sublevels.map((s) => s.id), `level ${level.id}`).toEqual(
        Array.from({ length: expected }, (_, i) => i + 1),
      );
    }
    expect(texts).toHaveLength(260);
  });

  test.each([
    ['Beginner', 1, 15],
    ['Intermediate', 16, 28],
    ['Advanced', 29, 39],
    ['Expert', 40, 40],
  ])('%s covers levels %i to %i', (difficulty, from, to) => {
    expect(catalogue.filter((level) => level.difficulty === difficulty).map((level) => level.id)).toEqual(
      Array.from({ length: to - from + 1 }, (_, i) => from + i),
    );
  });

  test('is frozen all the way down', () => {
    const level = catalogue[0] as unknown as { title: string; sublevels: { text: string }[] };
    expect(() => (catalogue as Level[]).push(catalogue[0]!)).toThrow(TypeError);
    expect(() => (level.title = 'x')).toThrow(TypeError);
    expect(() => level.sublevels.pop()).toThrow(TypeError);
    expect(() => (level.sublevels[0]!.text = 'x')).toThrow(TypeError);
  });
});
