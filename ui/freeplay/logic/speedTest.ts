// The timed speed test: words drawn at random, typed until the time is up, and its figures.

import { roundHalfUp, speed } from '../../practice/logic/engine';

/** One counted key press: a correct character or a wrong key, at a time of the page's clock. */
export interface Press {
  readonly at: number;
  readonly correct: boolean;
}

export interface TestFigures {
  /** Correct characters, five to a word, per minute of the test. */
  readonly wpm: number;
  /** Every key pressed, the same way. */
  readonly raw: number;
  /** Correct characters in every hundred keys; 100 with no key. */
  readonly accuracy: number;
  /** 100 less the coefficient of variation of the per-second speeds, held to 0-100. */
  readonly consistency: number;
  readonly chars: number;
  readonly errors: number;
  /** Speed (correct characters) in each second of the test, in WPM. */
  readonly perSecond: readonly number[];
  /** Speed of all keys in each second, in WPM. */
  readonly rawPerSecond: readonly number[];
}

/** The figures of a test that started at `start` and lasted `durationMs`; presses outside it are left out. */
export function testFigures(presses: readonly Press[], start: number, durationMs: number): TestFigures {
  const seconds = Math.max(1, Math.ceil(durationMs / 1000));
  const correctIn = new Array<number>(seconds).fill(0);
  const allIn = new Array<number>(seconds).fill(0);
  let chars = 0;
  let errors = 0;
  for (const p of presses) {
    const t = p.at - start;
    if (t < 0 || t > durationMs) continue;
    const s = Math.min(seconds - 1, Math.floor(t / 1000));
    allIn[s]!++;
    if (p.correct) {
      correctIn[s]!++;
      chars++;
    } else errors++;
  }
  // One second is a twelfth of a five-character word per minute per character.
  const perSecond = correctIn.map((n) => n * 12);
  return {
    wpm: speed(chars, durationMs),
    raw: speed(chars + errors, durationMs),
    accuracy: chars + errors === 0 ? 100 : roundHalfUp((chars * 100) / (chars + errors)),
    consistency: consistency(perSecond),
    chars,
    errors,
    perSecond,
    rawPerSecond: allIn.map((n) => n * 12),
  };
}

/** 100 − coefficient of variation (in percent) of the speeds, held to 0–100; 0 when nothing was typed. */
export function consistency(speeds: readonly number[]): number {
  if (speeds.length === 0) return 0;
  const mean = speeds.reduce((a, b) => a + b, 0) / speeds.length;
  if (mean === 0) return 0;
  const variance = speeds.reduce((a, s) => a + (s - mean) ** 2, 0) / speeds.length;
  const cv = (Math.sqrt(variance) / mean) * 100;
  return Math.min(100, Math.max(0, roundHalfUp(100 - cv)));
}

/** Words of the "Common words" set (the most frequent) and of "More words". */
export const WORD_SET_SIZE = { common: 200, more: 1000 } as const;

/** Enough words for a fast typist (200 WPM) never to run out before the time. */
export function wordsNeeded(seconds: number): number {
  return Math.ceil((seconds / 60) * 200) + 10;
}

const ENDS = ['.', '.', '.', '?', '!'];

/**
 * `count` words drawn from `words` (`random` gives [0, 1)), never the same word twice in a row.
 * With punctuation they become sentences of 4 to 12 words: a capital first, now and then a comma,
 * and a full stop, question or exclamation mark at the end.
 */
export function drawWords(words: readonly string[], count: number, punctuation: boolean, random: () => number): string {
  if (words.length === 0) return '';
  const out: string[] = [];
  let previous = -1;
  let sentenceLeft = 0;
  for (let n = 0; n < count; n++) {
    let i = Math.floor(random() * words.length);
    if (i === previous && words.length > 1) i = (i + 1) % words.length;
    previous = i;
    let word = words[i]!;
    if (punctuation) {
      if (sentenceLeft === 0) {
        sentenceLeft = 4 + Math.floor(random() * 9);
        word = word[0]!.toUpperCase() + word.slice(1);
      }
      sentenceLeft--;
      if (sentenceLeft === 0 || n === count - 1) {
        word += ENDS[Math.floor(random() * ENDS.length)]!;
        sentenceLeft = 0;
      } else if (random() < 0.1) word += ',';
    }
    out.push(word);
  }
  return out.join(' ');
}

/**
 * The `n` most frequent words of `texts`, most frequent first (equal counts in order of first
 * appearance): lower-case letters only, counted whatever their case, but only words that appear in
 * lower case somewhere (one only ever written with a capital is a name).
 */
export function frequentWords(texts: Iterable<string>, n: number): string[] {
  const counts = new Map<string, number>();
  const lower = new Set<string>();
  for (const text of texts) {
    for (const m of text.matchAll(/[A-Za-z]+(?:['’-][A-Za-z]+)*/g)) {
      const word = m[0];
      if (!/^[A-Za-z]+$/.test(word)) continue;
      const folded = word.toLowerCase();
      counts.set(folded, (counts.get(folded) ?? 0) + 1);
      if (word === folded) lower.add(folded);
    }
  }
  const ranked = [...counts].filter(([w]) => lower.has(w));
  // A stable sort keeps the order of first appearance among equal counts.
  ranked.sort((a, b) => b[1] - a[1]);
  return ranked.slice(0, n).map(([w]) => w);
}
