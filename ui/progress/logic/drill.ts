import { weakestKeys, type KeyFigures } from './keyFigures';

// The weak-key drill: real words from Clavora's own passages and stories, chosen so that the focus
// key is in every word and the next weakest keys come up often.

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
  /** Every word holds this letter; null for the home-row drill. */
  readonly focus: string | null;
  /** Letters a word is more likely to be chosen for. */
  readonly favoured: readonly string[];
}

/** The words a drill draws from: those with the focus key, or (without one) home-row words only. */
export function candidatesFor(words: readonly string[], plan: DrillPlan): string[] {
  if (plan.focus !== null) return words.filter((w) => w.includes(plan.focus!));
  return words.filter((w) => [...w].every((c) => HOME_ROW.includes(c)));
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

/** The drill's text: its words joined by single spaces. */
export function drillText(words: readonly string[], plan: DrillPlan, random: () => number, count = DRILL_WORDS): string {
  return chooseWords(candidatesFor(words, plan), plan.favoured, count, random).join(' ');
}

/** The drill for these figures: the weakest letter with enough data, then the next four. */
export function planFrom(figures: readonly KeyFigures[]): DrillPlan {
  const weak = weakestKeys(figures, 5, (f) => /^[a-z]$/.test(f.key));
  if (weak.length === 0) return { focus: null, favoured: [] };
  return { focus: weak[0]!.key, favoured: weak.slice(1).map((f) => f.key) };
}
