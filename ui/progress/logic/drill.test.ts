import { describe, expect, it } from 'vitest';
import { FAVOUR_WEIGHT, NO_REPEAT_WITHIN, candidatesFor, chooseWords, collectWords, drillText, planFrom } from './drill';
import { figuresOf } from './keyFigures';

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

  it('the plan takes the weakest letter with enough presses as focus, the next four as favoured', () => {
    const f = (key: string, misses: number, ema: number, hits = 100) => figuresOf(key, { hits, misses, ema, best: ema, subs: {} });
    const figures = [f(';', 50, 900), f('q', 20, 300), f('z', 10, 200), f('a', 0, 150), f('b', 0, 150), f('c', 0, 150), f('d', 0, 160), f('x', 5, 900, 5)];
    expect(planFrom(figures)).toEqual({ focus: 'q', favoured: ['z', 'd', 'a', 'b'] });
    expect(planFrom([])).toEqual({ focus: null, favoured: [] });
  });
});
