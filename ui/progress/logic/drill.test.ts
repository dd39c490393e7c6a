import { describe, expect, it } from 'vitest';
import { FAVOUR_WEIGHT, NO_REPEAT_WITHIN, candidatesFor, chooseWords, collectWords, drillText, focusReport, numberWith, pairPlanFrom, planFrom, type DrillPlan } from './drill';
import { allPairFigures, figuresOf } from './keyFigures';

/** A fixed sequence of "random" numbers, so every draw is known. */
function seeded(seed: number): () => number {
  let s = seed;
  return () => {
    s = (s * 1664525 + 1013904223) % 2 ** 32;
    return s / 2 ** 32;
  };
}

describe('word list', () => {
  it('keeps lower-case words of 2 to 10 letters with a vowel, once, and leaves out names and pieces', () => {
    const words = collectWords([
      'The Quick fox, the quick dog; Lindqvist said: "a grr don\'t well-known extraordinarily"',
      'Quick fox met Buquet in Qiantang; it is by my hymn.',
    ]);
    expect(words.sort()).toEqual(['by', 'dog', 'fox', 'hymn', 'in', 'is', 'it', 'met', 'my', 'quick', 'said', 'the']);
  });
});

describe('word chooser', () => {
  const words = ['quick', 'quiet', 'equal', 'aqua', 'squid', 'queen', 'quilt', 'quote', 'quest', 'quart', 'quota', 'quirk', 'quad', 'zebra', 'flask', 'glad', 'salad', 'ask'];

  it('every word of a drill holds the focus key, and no word comes back within ten words', () => {
    for (let seed = 1; seed <= 10; seed++) {
      const text = drillText(words, { focus: 'q', favoured: ['z', 'k'] }, seeded(seed), 100);
      const drawn = text.split(' ');
      expect(drawn).toHaveLength(100);
      for (const w of drawn) expect(w).toContain('q');
      for (let i = 0; i < drawn.length; i++) {
        expect(drawn.slice(Math.max(0, i - NO_REPEAT_WITHIN), i)).not.toContain(drawn[i]);
      }
    }
  });

  it('with fewer candidates than the gap, repeats are as far apart as they can be', () => {
    const drawn = chooseWords(['aa', 'bb', 'cc'], [], 30, seeded(3));
    for (let i = 2; i < drawn.length; i++) expect(new Set(drawn.slice(i - 2, i + 1)).size).toBe(3);
  });

  it('words holding favoured keys come up about 1 + FAVOUR_WEIGHT times as often', () => {
    const candidates = ['ka', ...Array.from({ length: 80 }, (_, i) => `m${i}`)];
    const drawn = chooseWords(candidates, ['k'], 20000, seeded(11));
    const share = drawn.filter((w) => w === 'ka').length / drawn.length;
    const others = drawn.filter((w) => w.startsWith('m')).length / drawn.length / 80;
    // Without the ten-word gap the ratio would be 1 + FAVOUR_WEIGHT; the gap holds back a word drawn often.
    expect(share / others).toBeGreaterThan(2.5);
    expect(share / others).toBeLessThan(1 + FAVOUR_WEIGHT + 0.5);
  });

  it('without statistics the drill is made of home-row words', () => {
    expect(candidatesFor(words, { focus: null, favoured: [] })).toEqual(['flask', 'glad', 'salad', 'ask']);
  });

});

describe('drill planning', () => {
  const f = (key: string, misses: number, ema: number, hits = 100) => figuresOf(key, { hits, misses, ema, best: ema, subs: {} });
  const usual = [f('a', 0, 150), f('b', 0, 150), f('c', 0, 150), f('d', 0, 160)];
  const words = ['quick', 'brown', 'fox', 'jumps', 'over', 'the', 'lazy', 'dog', 'and', 'then', 'some', 'more', 'words', 'here'];

  it.each<[string, ReturnType<typeof f>[], DrillPlan, RegExp]>([
    ['a letter first: every word holds it', [f('q', 30, 300), ...usual], { focus: 'q', favoured: ['d', 'a', 'b', 'c'] }, /^(\S*q\S* )+\S*q\S*$/],
    ['; first: after a word, then a space', [f(';', 50, 900), f('q', 20, 300), ...usual], { focus: ';', favoured: ['q', 'd', 'a', 'b'] }, /^([a-z]+; )+[a-z]+;$/],
    ['( first: around a word', [f('(', 50, 900), ...usual], { focus: '(', favoured: ['d', 'a', 'b', 'c'] }, /^(\([a-z]+\) )+\([a-z]+\)$/],
    ['- first: joining two words', [f('-', 50, 900), ...usual], { focus: '-', favoured: ['d', 'a', 'b', 'c'] }, /^([a-z]+-[a-z]+ )+[a-z]+-[a-z]+$/],
    ['7 first: numbers holding 7 among the words', [f('7', 50, 900), ...usual], { focus: '7', favoured: ['d', 'a', 'b', 'c'] }, /^([a-z]+ [1-9]?\d*7\d* )+[a-z]+ [1-9]?\d*7\d*$/],
    ['$ first (shifted): before a number, after a word', [f('$', 50, 900), ...usual], { focus: '$', favoured: ['d', 'a', 'b', 'c'] }, /^([a-z]+ \$\d+ )+[a-z]+ \$\d+$/],
    ['space first: short words', [f(' ', 50, 900), ...usual], { focus: ' ', favoured: ['d', 'a', 'b', 'c'] }, /^([a-z]{1,4} )+[a-z]{1,4}$/],
    [
      'an em dash first is passed over, and the plan says why',
      [f('\u2014', 50, 900), f('k', 20, 300), ...usual],
      { focus: 'k', favoured: ['d', 'a', 'b', 'c'], passedOver: { key: '\u2014', why: 'it is typed with a layout or input method of its own, so the drill takes the next key' } },
      /^.*$/,
    ],
  ])('%s', (_name, figures, plan, shape) => {
    expect(planFrom(figures)).toEqual(plan);
    for (let seed = 1; seed <= 5; seed++) {
      const text = drillText(words, plan, seeded(seed), 30);
      expect(text).toMatch(shape);
      if (plan.focus !== ' ') expect(text).toContain(plan.focus);
    }
  });

  it('without statistics the plan is the home row', () => {
    expect(planFrom([])).toEqual({ focus: null, favoured: [] });
  });

  it('numbers hold the digit asked for and never lead with a zero', () => {
    const random = seeded(5);
    for (const digit of '0123456789') {
      for (let i = 0; i < 50; i++) {
        const n = numberWith(digit, random);
        expect(n).toContain(digit);
        expect(n).toMatch(/^(0|[1-9]\d{0,2})$/);
      }
    }
  });

  it('the pair plan takes the slowest pair the words hold; every word of its drill holds it', () => {
    const pairs = allPairFigures({ th: { hits: 40, misses: 0, ema: 120 }, xq: { hits: 40, misses: 0, ema: 900 }, ov: { hits: 40, misses: 2, ema: 400 }, er: { hits: 40, misses: 0, ema: 130 } });
    const plan = pairPlanFrom(pairs, words)!;
    expect(plan).toEqual({ focus: 'ov', favoured: ['er', 'th'], pairs: true });
    for (const w of drillText(words, plan, seeded(2), 20).split(' ')) expect(w).toContain('ov');
    expect(pairPlanFrom([], words)).toBeNull();
  });

  it.each<[string, DrillPlan, Parameters<typeof focusReport>[1], Parameters<typeof focusReport>[2], string | null]>([
    ['a key, before against this drill', { focus: 'j', favoured: [] }, { presses: 200, misses: 24, ms: 680 }, { hits: 93, meanMs: 540, subs: 'kkhhkhk' }, 'J — misses per 100 presses 12 → 7, time per press 680 → 540 ms (before → this drill).'],
    ['a key never pressed before', { focus: ';', favoured: [] }, null, { hits: 40, meanMs: 300, subs: '' }, '; — misses per 100 presses 0, time per press 300 ms (this drill).'],
    ['a pair', { focus: 'th', favoured: [], pairs: true }, { presses: 30, misses: 1, ms: 250 }, { hits: 20, meanMs: 180, misses: 0 }, 'TH — misses per 100 times typed 3.3 → 0, time from first letter to second 250 → 180 ms (before → this drill).'],
    ['the drill did not hold the focus', { focus: 'q', favoured: [] }, { presses: 30, misses: 1, ms: 250 }, undefined, null],
  ])('the result panel: %s', (_name, plan, before, drill, expected) => {
    expect(focusReport(plan, before, drill)).toBe(expected);
  });
});
