import { describe, expect, it } from 'vitest';
import { consistency, drawWords, frequentWords, testFigures, type Press } from './speedTest';

const T0 = 1_000_000;
/** `n` presses, evenly over [from, to) seconds after T0; every `wrongEvery`th is a wrong key. */
function stream(n: number, from: number, to: number, wrongEvery = 0): Press[] {
  return Array.from({ length: n }, (_, i) => ({
    at: T0 + from * 1000 + ((to - from) * 1000 * i) / n,
    correct: wrongEvery === 0 || (i + 1) % wrongEvery !== 0,
  }));
}

describe('the figures of a test', () => {
  it.each([
    // name, presses, duration (s), wpm, raw, accuracy, consistency
    ['a steady 60 WPM for 15 s, no errors', stream(75, 0, 15), 15, 60, 60, 100, 100],
    ['one key in seven wrong, seven keys every second', stream(105, 0, 15, 7), 15, 72, 84, 86, 100],
    ['nothing typed after the first key', [{ at: T0, correct: true }], 15, 1, 1, 100, 0],
    ['all keys wrong', stream(30, 0, 15, 1), 15, 0, 24, 0, 0],
    ['fast first half, nothing in the second', stream(60, 0, 15).map((p) => ({ ...p, at: T0 + (p.at - T0) / 2 })), 15, 48, 48, 100, 3],
  ])('%s', (_name, presses, seconds, wpm, raw, accuracy, steadiness) => {
    const f = testFigures(presses, T0, seconds * 1000);
    expect({ wpm: f.wpm, raw: f.raw, accuracy: f.accuracy, consistency: f.consistency }).toEqual({ wpm, raw, accuracy, consistency: steadiness });
    expect(f.perSecond).toHaveLength(seconds);
  });

  it('counts each key in its second, and leaves out keys before the start or after the time', () => {
    const presses: Press[] = [
      { at: T0 - 1, correct: true },
      { at: T0, correct: true },
      { at: T0 + 999, correct: false },
      { at: T0 + 1000, correct: true },
      { at: T0 + 2500, correct: true },
      { at: T0 + 3000, correct: true },
      { at: T0 + 3001, correct: true },
    ];
    const f = testFigures(presses, T0, 3000);
    expect(f.perSecond).toEqual([12, 12, 24]);
    expect(f.rawPerSecond).toEqual([24, 12, 24]);
    expect([f.chars, f.errors]).toEqual([4, 1]);
  });

  it.each([
    [[60, 60, 60], 100],
    [[40, 60, 80], 73],
    [[0, 0, 120], 0],
    [[10, 0, 10, 0], 0],
    [[], 0],
    [[0, 0], 0],
  ])('consistency of %j is %s', (speeds, expected) => {
    expect(consistency(speeds)).toBe(expected);
  });
});

/** A fixed stream of numbers in [0, 1). */
function seeded(seed: number): () => number {
  let s = seed;
  return () => {
    s = (s * 16807) % 2147483647;
    return (s - 1) / 2147483646;
  };
}

describe('drawing the words', () => {
  const words = ['the', 'of', 'and', 'to', 'a', 'in'];

  it('draws the count asked, from the set only, never the same word twice in a row', () => {
    const text = drawWords(words, 200, false, seeded(7));
    const drawn = text.split(' ');
    expect(drawn).toHaveLength(200);
    for (const [i, w] of drawn.entries()) {
      expect(words).toContain(w);
      if (i > 0) expect(w).not.toBe(drawn[i - 1]);
    }
  });

  it('with punctuation, makes sentences: a capital first, a closing mark last, only typable characters', () => {
    const text = drawWords(words, 120, true, seeded(3));
    expect(text).toMatch(/^[A-Z]/);
    expect(text).toMatch(/[.?!]$/);
    expect(text).toMatch(/^[A-Za-z ,.?!]+$/);
    for (const sentence of text.split(/(?<=[.?!]) /)) expect(sentence).toMatch(/^[A-Z][a-z]*(,? [a-z]+)*[.?!]$/);
  });
});

describe('the most frequent words', () => {
  it('ranks by count whatever the case, leaves out names and words with marks, ties in order of appearance', () => {
    const texts = ['The cat and the dog. Anna saw the cat', "and a dog's bone; well-known dog", 'Anna and anna? No: ANNA'];
    expect(frequentWords(texts, 4)).toEqual(['anna', 'the', 'and', 'cat']);
    expect(frequentWords(['Only Names Here'], 5)).toEqual([]);
  });
});
