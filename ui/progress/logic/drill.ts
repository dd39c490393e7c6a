import { keyName, slowestPairs, weakestKeys, type KeyFigures, type PairFigures } from './keyFigures';
import type { KeyRunFigures, PairRunFigures } from '../../practice/logic/runFigures';

// The weak-key drill: real words from Clavora's own passages and stories, chosen so that the focus
// key is in every word (or, for a symbol or digit, beside every word, as prose puts it) and the
// next weakest keys come up often. The pair drill does the same for a letter pair.

/**
 * Words of 2 to 10 letters with a vowel, lower case, each once, in order of first appearance. A
 * word must appear in lower case somewhere: one only ever written with a capital is a name.
 */
export function collectWords(texts: Iterable<string>): string[] {
  const seen = new Set<string>();
  for (const text of texts) {
    // Words with an apostrophe or a hyphen inside are left out rather than cut into pieces.
    for (const m of text.matchAll(/[A-Za-z]+(?:['’-][A-Za-z]+)*/g)) {
      const word = m[0];
      if (/^[a-z]{2,10}$/.test(word) && /[aeiouy]/.test(word)) seen.add(word);
    }
  }
  return [...seen];
}

export const DRILL_WORDS = 100;
/** A word comes back no sooner than this many words later. */
export const NO_REPEAT_WITHIN = 10;
/** How much more likely a word is for each favoured key it holds. */
export const FAVOUR_WEIGHT = 3;

export const HOME_ROW = 'asdfghjkl';

export interface DrillPlan {
  /**
   * The key every word holds or carries (a letter, the space, a digit or a symbol), or in a pair
   * drill the letter pair every word holds; null for the home-row drill.
   */
  readonly focus: string | null;
  /** Letters (pairs, in a pair drill) a word is more likely to be chosen for. */
  readonly favoured: readonly string[];
  /** A pair drill: `focus` and `favoured` are letter pairs. */
  readonly pairs?: boolean;
  /** A key ranked above the focus that no drill can hold, and why. */
  readonly passedOver?: { readonly key: string; readonly why: string };
  /** The letters of the home row of the layout typed on, for the drill without a focus; US when absent. */
  readonly homeRow?: string;
}

/** The physical home-row keys, left little finger to right index and on. */
const HOME_CODES = ['KeyA', 'KeyS', 'KeyD', 'KeyF', 'KeyG', 'KeyH', 'KeyJ', 'KeyK', 'KeyL', 'Semicolon'];

/** The letters a layout puts on the home row: the same keys under the fingers, whatever they type. */
export function homeRowOf(keys: Readonly<Record<string, { readonly base: string }>>): string {
  return HOME_CODES.map((code) => keys[code]?.base ?? '')
    .filter((c) => /^[a-z]$/.test(c))
    .join('');
}

/**
 * How a symbol is met in prose, "W" standing for a word and "N" for a number: after a word and
 * before the space, around a word, between two words, beside a number.
 */
export const SYMBOL_FORMS: Readonly<Record<string, string>> = {
  ';': 'W;',
  ',': 'W,',
  '.': 'W.',
  ':': 'W:',
  '!': 'W!',
  '?': 'W?',
  '(': '(W)',
  ')': '(W)',
  '[': '[W]',
  ']': '[W]',
  '{': '{W}',
  '}': '{W}',
  '<': '<W>',
  '>': '<W>',
  '"': '"W"',
  "'": "'W'",
  '`': '`W`',
  '-': 'W-W',
  _: 'W_W',
  '/': 'W/W',
  '\\': 'W\\W',
  '|': 'W|W',
  '&': 'W & W',
  '+': 'N + N',
  '=': 'W = N',
  '*': 'N * N',
  '^': 'N^N',
  '%': 'N%',
  $: '$N',
  '#': '#N',
  '@': '@W',
  '~': '~W',
};

/** A digit comes as a number between words. */
const DIGIT_FORM = 'W N';

/** The form of the focus key in the drill's text, or null when the words themselves hold it. */
export function formOf(key: string): string | null {
  if (/^[0-9]$/.test(key)) return DIGIT_FORM;
  return SYMBOL_FORMS[key] ?? null;
}

/** Why a key cannot be drilled, or null when it can. */
export function whyNotDrilled(key: string): string | null {
  if (/^[a-z ]$/.test(key) || formOf(key) !== null) return null;
  return 'it is typed with a layout or input method of its own, so the drill takes the next key';
}

/** The words a drill draws from: those with the focus letter or pair, all for a symbol, or (without one) home-row words only. */
export function candidatesFor(words: readonly string[], plan: DrillPlan): string[] {
  if (plan.focus === null) {
    const home = plan.homeRow ?? HOME_ROW;
    return words.filter((w) => [...w].every((c) => home.includes(c)));
  }
  if (plan.focus === ' ') return words.filter((w) => w.length <= 4);
  if (!plan.pairs && formOf(plan.focus) !== null) return [...words];
  return words.filter((w) => w.includes(plan.focus!));
}

/** A number of one to three digits holding `digit` (when given), without a leading zero. */
export function numberWith(digit: string | null, random: () => number): string {
  const length = 1 + Math.floor(random() * 3);
  const digits = Array.from({ length }, (_, i) => String(i === 0 && length > 1 ? 1 + Math.floor(random() * 9) : Math.floor(random() * 10)));
  if (digit !== null) {
    let at = Math.floor(random() * length);
    // A zero never leads: it goes last instead.
    if (digit === '0' && at === 0 && length > 1) at = length - 1;
    digits[at] = digit;
  }
  return digits.join('');
}

/** Words placed in a symbol's or digit's form, one form per word (two for the forms that join words). */
export function placeInForm(words: readonly string[], key: string, random: () => number): string[] {
  const form = formOf(key);
  if (form === null) return [...words];
  const digit = /^[0-9]$/.test(key) ? key : null;
  const out: string[] = [];
  let next = 0;
  // A form of numbers only follows a word, so the words still come through.
  const whole = form.includes('W') ? form : `W ${form}`;
  while (next < words.length) {
    out.push(whole.replace(/[WN]/g, (slot) => (slot === 'N' ? numberWith(digit, random) : words[next++ % words.length]!)));
  }
  return out;
}

/**
 * `count` words drawn from `candidates`, each weighted by 1 + FAVOUR_WEIGHT for every favoured
 * letter it holds, never repeating a word within NO_REPEAT_WITHIN words (fewer when there are not
 * that many candidates). `random` gives numbers in [0, 1).
 */
export function chooseWords(candidates: readonly string[], favoured: readonly string[], count: number, random: () => number): string[] {
  if (candidates.length === 0) return [];
  const weights = candidates.map((w) => 1 + FAVOUR_WEIGHT * favoured.filter((k) => w.includes(k)).length);
  const gap = Math.min(NO_REPEAT_WITHIN, candidates.length - 1);
  const recent: number[] = [];
  const out: string[] = [];
  for (let n = 0; n < count; n++) {
    let total = 0;
    for (let i = 0; i < candidates.length; i++) if (!recent.includes(i)) total += weights[i]!;
    let r = random() * total;
    let pick = -1;
    for (let i = 0; i < candidates.length; i++) {
      if (recent.includes(i)) continue;
      pick = i;
      r -= weights[i]!;
      if (r < 0) break;
    }
    out.push(candidates[pick]!);
    recent.push(pick);
    if (recent.length > gap) recent.shift();
  }
  return out;
}

/** The drill's text: its words (in the focus symbol's form) joined by single spaces. */
export function drillText(words: readonly string[], plan: DrillPlan, random: () => number, count = DRILL_WORDS): string {
  const chosen = chooseWords(candidatesFor(words, plan), plan.favoured, count, random);
  return (plan.focus !== null && !plan.pairs ? placeInForm(chosen, plan.focus, random) : chosen).join(' ');
}

const isLetter = (k: string) => /^[a-z]$/.test(k);

/**
 * The drill for these figures: the first key of the weakest-keys list, whatever it is, then the
 * next four letters as favoured. A key no drill can hold is passed over, and the plan says why.
 */
export function planFrom(figures: readonly KeyFigures[]): DrillPlan {
  const ranked = weakestKeys(figures, figures.length);
  const first = ranked.findIndex((f) => whyNotDrilled(f.key) === null);
  if (first === -1) return { focus: null, favoured: [] };
  const focus = ranked[first]!.key;
  const favoured = ranked
    .slice(first + 1)
    .filter((f) => isLetter(f.key) && f.key !== focus)
    .slice(0, 4)
    .map((f) => f.key);
  const plan: DrillPlan = { focus, favoured };
  if (first === 0) return plan;
  const skipped = ranked[0]!.key;
  return { ...plan, passedOver: { key: skipped, why: whyNotDrilled(skipped)! } };
}

/** The pair drill for these pair figures: the slowest pair with enough samples, then the next four; null without any. */
export function pairPlanFrom(pairs: readonly PairFigures[], words: readonly string[]): DrillPlan | null {
  const slow = slowestPairs(pairs, 10).filter((p) => words.some((w) => w.includes(p.pair)));
  if (slow.length === 0) return null;
  return { focus: slow[0]!.pair, favoured: slow.slice(1, 5).map((p) => p.pair), pairs: true };
}

/** A pair as people name it: "TH". */
export const pairName = (pair: string): string => pair.toUpperCase();

const per100 = (misses: number, presses: number) => (presses === 0 ? 0 : (misses * 100) / presses);
const fmt = (n: number) => (Number.isInteger(n) ? String(n) : n.toFixed(1));

/** What a drill's results panel says of its focus. */
interface FocusBefore {
  readonly presses: number;
  readonly misses: number;
  readonly ms: number | null;
}

/**
 * The focus key (or pair) before the drill against in the drill: "J — misses per 100 presses
 * 12 → 7, time per press 680 → 540 ms (before → this drill)". Null when the drill did not hold it.
 */
export function focusReport(plan: DrillPlan, before: FocusBefore | null, drill: KeyRunFigures | PairRunFigures | undefined): string | null {
  if (plan.focus === null || !drill) return null;
  const misses = 'subs' in drill ? drill.subs.length : drill.misses;
  const presses = drill.hits + misses;
  if (presses === 0) return null;
  const name = plan.pairs ? pairName(plan.focus) : keyName(plan.focus);
  const unit = plan.pairs ? 'times typed' : 'presses';
  const now = per100(misses, presses);
  const parts = [
    before && before.presses > 0
      ? `misses per 100 ${unit} ${fmt(Math.round(per100(before.misses, before.presses) * 10) / 10)} → ${fmt(Math.round(now * 10) / 10)}`
      : `misses per 100 ${unit} ${fmt(Math.round(now * 10) / 10)}`,
  ];
  const what = plan.pairs ? 'time from first letter to second' : 'time per press';
  if (drill.meanMs !== null) parts.push(before?.ms != null ? `${what} ${Math.round(before.ms)} → ${drill.meanMs} ms` : `${what} ${drill.meanMs} ms`);
  // A dash rather than a colon after the name: a symbol key (;) beside a colon reads as nonsense.
  return `${name} — ${parts.join(', ')} (${before && before.presses > 0 ? 'before → this drill' : 'this drill'}).`;
}
