// Telling the system's keyboard layout from key presses: each press pairs a key's position
// (KeyboardEvent.code) with the character the system typed for it (KeyboardEvent.key), and a
// layout fits when it puts that character on that key. A dead key (key "Dead") is evidence too: a
// layout fits it only where it has a dead key itself.

import { DEAD, LAYOUT_IDS, layoutById, type Layout, type LayoutId } from './layoutApi';

export interface KeyPair {
  readonly code: string;
  readonly key: string;
}

/** The layouts, in their listed order. */
export function allLayouts(): Layout[] {
  return LAYOUT_IDS.flatMap((id) => layoutById(id) ?? []);
}

/** The characters a layout's key gives at any level, lower-cased; null for a key it does not have. */
function charsAt(layout: Layout, code: string): string[] | null {
  const k = layout.keys[code];
  if (!k) return null;
  return [k.base, k.shift, k.altgr, k.altgrShift].flatMap((c) => (c ? [c.toLowerCase()] : []));
}

/** A letter without its accents: what a key gives after a dead key that the system combined with it. */
function bare(ch: string): string {
  return ch.normalize('NFD').replace(/\p{M}/gu, '');
}

/**
 * Whether the pair says nothing against the layout: the key types that character there, or the
 * layout lacks the key. A dead key fits a layout whose key is dead unshifted or with Shift (a
 * plain press never reaches the AltGr levels). `afterDead`: the press came right after a dead
 * key, which the system may have combined with it (é for e), so its accents are not held against
 * the layout.
 */
export function fits(layout: Layout, pair: KeyPair, afterDead = false): boolean {
  const k = layout.keys[pair.code];
  if (!k) return true;
  if (pair.key === DEAD) return k.dead?.base !== undefined || k.dead?.shift !== undefined;
  const chars = charsAt(layout, pair.code)!;
  const key = pair.key.toLowerCase();
  return chars.includes(key) || (afterDead && chars.includes(bare(key)));
}

/** Pairs worth weighing: a dead key, or one printable character, from a key with a known position. */
export function isTelling(pair: KeyPair): boolean {
  return pair.code !== '' && (pair.key === DEAD || ([...pair.key].length === 1 && pair.key !== ' '));
}

/** The telling pairs, each with whether it came right after a dead key. */
function weighed(pairs: readonly KeyPair[]): { pair: KeyPair; afterDead: boolean }[] {
  return pairs.flatMap((pair, i) => (isTelling(pair) ? [{ pair, afterDead: pairs[i - 1]?.key === DEAD }] : []));
}

/** The layouts that fit every pair, in their listed order. */
export function candidates(layouts: readonly Layout[], pairs: readonly KeyPair[]): Layout[] {
  const telling = weighed(pairs);
  return layouts.filter((l) => telling.every((p) => fits(l, p.pair, p.afterDead)));
}

/** What Detect does after the presses so far. */
export type DetectStep =
  | { readonly kind: 'ask'; readonly probe: string }
  | { readonly kind: 'found'; readonly layout: Layout }
  /** No layout offered has these keys: the system's layout is another one (a dead key where none has one, say). */
  | { readonly kind: 'none' };

/**
 * The next step of Detect: another key to press while more than one layout fits and a key tells
 * them apart, the layout once one is left, or none when no layout fits every press.
 */
export function detectStep(layouts: readonly Layout[], pairs: readonly KeyPair[]): DetectStep {
  const left = candidates(layouts, pairs);
  if (left.length === 0) return { kind: 'none' };
  const probe = nextProbe(left, new Set(pairs.map((p) => p.code)));
  return probe !== null ? { kind: 'ask', probe } : { kind: 'found', layout: left[0]! };
}

/**
 * The layout the pairs point to: the one that fits most of them (a slip or two is forgiven),
 * the first listed on a tie; null when none fits at least all but a fifth of them.
 */
export function detectLayout(layouts: readonly Layout[], pairs: readonly KeyPair[]): LayoutId | null {
  const telling = weighed(pairs);
  if (telling.length === 0) return null;
  let best: Layout | null = null;
  let bestScore = -1;
  for (const l of layouts) {
    const score = telling.filter((p) => fits(l, p.pair, p.afterDead)).length;
    if (score > bestScore) {
      best = l;
      bestScore = score;
    }
  }
  return best !== null && bestScore >= Math.ceil(telling.length * 0.8) ? best.id : null;
}

/** Keys that type a character on every layout and every shape, in the order a person finds them. */
export const PROBE_CODES: readonly string[] = [
  ...'QWERTYUIOPASDFGHJKLZXCVBNM'.split('').map((c) => `Key${c}`),
  'Semicolon',
  'Quote',
  'BracketLeft',
  'BracketRight',
  'Backslash',
  'Comma',
  'Period',
  'Slash',
  'Minus',
  'Equal',
  'Backquote',
  ...'1234567890'.split('').map((d) => `Digit${d}`),
];

/**
 * The key to ask for next: the one whose unshifted characters split the remaining layouts most,
 * never one already asked for; null once no key tells them apart.
 */
export function nextProbe(remaining: readonly Layout[], asked: ReadonlySet<string>): string | null {
  let best: string | null = null;
  let bestSplit = 1;
  for (const code of PROBE_CODES) {
    if (asked.has(code)) continue;
    const seen = new Set<string>();
    for (const l of remaining) {
      const k = l.keys[code];
      if (k) seen.add(k.base.toLowerCase());
    }
    if (seen.size > bestSplit) {
      best = code;
      bestSplit = seen.size;
    }
  }
  return best;
}

export interface MismatchWatch {
  /**
   * One key press of the typist. Returns the offer once enough recent letters came out other
   * than the chosen layout has them: the layout the presses point to (null when none fits or it
   * is the chosen one). After that, null for ever.
   */
  press(pair: KeyPair): { readonly detected: LayoutId | null } | null;
}

/**
 * Watches for a system layout other than the chosen one: among the last `window` letter presses,
 * `needed` that the chosen layout would have typed differently raise the offer.
 */
export function createMismatchWatch(chosen: Layout, layouts: readonly Layout[], window = 5, needed = 4): MismatchWatch {
  const recent: boolean[] = [];
  const pairs: KeyPair[] = [];
  let done = false;
  return {
    press(pair) {
      if (done || !/^\p{L}$/u.test(pair.key) || pair.code === '' || !chosen.keys[pair.code]) return null;
      recent.push(!fits(chosen, pair));
      if (recent.length > window) recent.shift();
      pairs.push(pair);
      if (pairs.length > 40) pairs.shift();
      if (recent.filter(Boolean).length < needed) return null;
      done = true;
      const detected = detectLayout(layouts, pairs);
      return { detected: detected === chosen.id ? null : detected };
    },
  };
}
