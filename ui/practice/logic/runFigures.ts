// The figures of a finished run, worked out from its presses (keyRecorder.ts): per key, and per
// letter pair inside words. Loaded with the statistics, apart from the page's main script: none
// of it runs while a run is typed.

import type { RecordedPresses } from './keyRecorder';

/** A character's time longer than this is a pause: its time is left out, its hits and misses count. */
export const PAUSE_MS = 2000;

/**
 * One key's figures in one run: correct presses, mean milliseconds from the cursor's arrival to
 * the correct press (null when every one was a pause), and the keys pressed instead, one
 * character per miss, so the misses are `subs.length`.
 */
export interface KeyRunFigures {
  readonly hits: number;
  readonly meanMs: number | null;
  readonly subs: string;
}

export type RunKeyFigures = Readonly<Record<string, KeyRunFigures>>;

/**
 * One letter pair in one run (two letters side by side inside a word, folded to lower case):
 * times it was typed, mean milliseconds from the first letter's correct press to the second's
 * (null when none was clean: a miss or a pause in between leaves the time out) and the wrong
 * presses on its second letter.
 */
export interface PairRunFigures {
  readonly hits: number;
  readonly meanMs: number | null;
  readonly misses: number;
}

export type RunPairFigures = Readonly<Record<string, PairRunFigures>>;

/** A run's figures as they are stored: per key, and per letter pair inside words. */
export interface RunFigures {
  readonly keys: RunKeyFigures;
  readonly pairs: RunPairFigures;
}

const isLetter = (c: string | undefined): boolean => c !== undefined && c.toLowerCase() !== c.toUpperCase();

/** The pair a position of `text` ends, or null when it is not the second of two letters in a word. */
export function pairAt(text: string, position: number): string | null {
  if (position < 1 || !isLetter(text[position - 1]) || !isLetter(text[position])) return null;
  return keyOf(text[position - 1]!) + keyOf(text[position]!);
}

/** Keys are the characters as typed: letters without their case, shifted symbols as themselves. */
export function keyOf(char: string): string {
  return char.toLowerCase();
}

/** The key pressed instead; a letter in the wrong case stays as pressed, so it says what went wrong. */
export function substituteOf(pressed: string, key: string): string {
  const folded = keyOf(pressed);
  return folded === key ? pressed : folded;
}

/**
 * The symbol keys of the US layout as pairs of characters: unshifted, then shifted. The same
 * table the on-screen keyboard draws its caps from; another layout passes its own.
 */
export const US_SHIFT_PAIRS = '`~1!2@3#4$5%6^7&8*9(0)-_=+[{]}\\|;:\'",<.>/?';

export type ShiftSlip = 'missed' | 'held';

/** The unshifted and shifted characters of each cap, both ways, from a pairs table. */
export function shiftPartners(pairs: string): ReadonlyMap<string, { readonly other: string; readonly shifted: boolean }> {
  const out = new Map<string, { other: string; shifted: boolean }>();
  for (let i = 0; i + 1 < pairs.length; i += 2) {
    out.set(pairs[i]!, { other: pairs[i + 1]!, shifted: false });
    out.set(pairs[i + 1]!, { other: pairs[i]!, shifted: true });
  }
  return out;
}

const US_PARTNERS = shiftPartners(US_SHIFT_PAIRS);

/**
 * Whether a miss of `key` by `sub` (as the figures keep them) was the right cap with the wrong
 * Shift: "missed" when the unshifted character came where the shifted one was asked (t for T,
 * ; for :), "held" the other way round (T for t, : for ;); null for a wrong key. Letters tell it
 * by their case, whatever the layout; other characters by the layout's caps.
 */
export function shiftSlip(key: string, sub: string, partners = US_PARTNERS): ShiftSlip | null {
  if (sub.length !== 1 || key.length !== 1) return null;
  const lower = sub.toLowerCase();
  if (lower !== sub.toUpperCase()) {
    // A letter: the figures fold the asked letter to lower case and keep the pressed one as it was.
    if (lower !== key) return null;
    return sub === key ? 'missed' : 'held';
  }
  const cap = partners.get(key);
  if (!cap || cap.other !== sub) return null;
  return cap.shifted ? 'missed' : 'held';
}

/**
 * The per-key figures of presses recorded on `text`. The first character is left out:
 * nothing marks when the typing of it began.
 */
export function keyFigures(presses: RecordedPresses, text: string): RunKeyFigures {
  const { count, positions, times, codes } = presses;
  interface Tally {
    hits: number;
    timedMs: number;
    timed: number;
    subs: string;
  }
  const tallies = new Map<string, Tally>();
  const tallyOf = (key: string): Tally => {
    let t = tallies.get(key);
    if (!t) {
      t = { hits: 0, timedMs: 0, timed: 0, subs: '' };
      tallies.set(key, t);
    }
    return t;
  };
  // When the cursor arrived at the character it is on: the correct press of the one before.
  let arrival = Number.NaN;
  for (let i = 0; i < count; i++) {
    const position = positions[i]!;
    const time = times[i]!;
    const code = codes[i]!;
    const correct = code >= 0;
    if (position > 0 && position < text.length) {
      const key = keyOf(text[position]!);
      const t = tallyOf(key);
      if (correct) {
        t.hits++;
        const ms = time - arrival;
        if (ms >= 0 && ms <= PAUSE_MS) {
          t.timedMs += ms;
          t.timed++;
        }
      } else {
        t.subs += substituteOf(String.fromCharCode(-code - 1), key);
      }
    }
    if (correct) arrival = time;
  }
  const out: Record<string, KeyRunFigures> = {};
  for (const [key, t] of tallies) {
    out[key] = { hits: t.hits, meanMs: t.timed > 0 ? Math.round(t.timedMs / t.timed) : null, subs: t.subs };
  }
  return out;
}

/** The letter pairs of presses recorded on `text`, from the same positions and times. */
export function pairFigures(presses: RecordedPresses, text: string): RunPairFigures {
  const { count, positions, times, codes } = presses;
  interface Tally {
    hits: number;
    timedMs: number;
    timed: number;
    misses: number;
  }
  const tallies = new Map<string, Tally>();
  let arrival = Number.NaN;
  let missedHere = false;
  for (let i = 0; i < count; i++) {
    const position = positions[i]!;
    const time = times[i]!;
    const correct = codes[i]! >= 0;
    const pair = position < text.length ? pairAt(text, position) : null;
    if (pair !== null) {
      let t = tallies.get(pair);
      if (!t) {
        t = { hits: 0, timedMs: 0, timed: 0, misses: 0 };
        tallies.set(pair, t);
      }
      if (!correct) t.misses++;
      else {
        t.hits++;
        const ms = time - arrival;
        if (!missedHere && ms >= 0 && ms <= PAUSE_MS) {
          t.timedMs += ms;
          t.timed++;
        }
      }
    }
    if (correct) {
      arrival = time;
      missedHere = false;
    } else missedHere = true;
  }
  const out: Record<string, PairRunFigures> = {};
  for (const [pair, t] of tallies) out[pair] = { hits: t.hits, meanMs: t.timed > 0 ? Math.round(t.timedMs / t.timed) : null, misses: t.misses };
  return out;
}

/** Both kinds of figures of a finished run. */
export function runFigures(presses: RecordedPresses, text: string): RunFigures {
  return { keys: keyFigures(presses, text), pairs: pairFigures(presses, text) };
}

