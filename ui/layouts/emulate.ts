import type { KeyChars, KeyLevel, Layout } from './types';

export interface Modifiers {
  readonly shift: boolean;
  readonly capsLock: boolean;
  readonly altGr?: boolean;
}

/** The key value of a dead key, as browsers report it. */
export const DEAD = 'Dead';

/** Caps Lock swaps the case of a level pair only where both are one letter, lower and upper case. */
function isLetterPair(lower: string | undefined, upper: string | undefined): boolean {
  return (
    lower !== undefined &&
    upper !== undefined &&
    lower !== upper &&
    lower.toUpperCase() === upper &&
    upper.toLowerCase() === lower &&
    [...lower].length === 1
  );
}

function levelOf(key: KeyChars, mods: Modifiers): KeyLevel {
  const altGr = mods.altGr === true && (key.altgr !== undefined || key.altgrShift !== undefined);
  const [lower, upper]: [KeyLevel, KeyLevel] = altGr ? ['altgr', 'altgrShift'] : ['base', 'shift'];
  const caps = mods.capsLock && isLetterPair(key[lower], key[upper]);
  return mods.shift !== caps ? upper : lower;
}

/**
 * The character that `code` types on `layout` with these modifiers, as `KeyboardEvent.key` would
 * give it: "Dead" for a dead key, null for a code the layout does not type with (modifiers,
 * Enter, unknown codes), which the caller passes through unchanged.
 */
export function emulate(layout: Layout, code: string, mods: Modifiers): string | null {
  const key = Object.hasOwn(layout.keys, code) ? layout.keys[code] : undefined;
  if (key === undefined) return null;
  let level = levelOf(key, mods);
  // A level the layout leaves empty (AltGr+Shift on a three-level key) types its AltGr level.
  if (key[level] === undefined) level = level === 'altgrShift' ? 'altgr' : 'base';
  if (key.dead?.[level] !== undefined) return DEAD;
  return key[level] ?? key.base;
}

export interface KeyStroke {
  readonly code: string;
  readonly shift: boolean;
  readonly altgr: boolean;
}

const LEVEL_ORDER: readonly KeyLevel[] = ['base', 'shift', 'altgr', 'altgrShift'];
/** The key that ISO keyboards have beside the left Shift and ANSI ones lack. */
const ISO_KEY = 'IntlBackslash';
// Where a character is on two keys the ISO key loses (Colemak-DH has Z on it and on B, Colemak a
// second minus).
function codeRank(code: string): number {
  return code === ISO_KEY ? 1 : 0;
}

const strokes = new WeakMap<Layout, ReadonlyMap<string, KeyStroke>>();

function strokeMap(layout: Layout): ReadonlyMap<string, KeyStroke> {
  let map = strokes.get(layout);
  if (map) return map;
  const built = new Map<string, KeyStroke>();
  const onAnsi = (layout.shape ?? layout.defaultShape) === 'ansi';
  const codes = Object.keys(layout.keys)
    .filter((code) => !(onAnsi && code === ISO_KEY))
    .sort((a, b) => codeRank(a) - codeRank(b));
  for (const level of LEVEL_ORDER) {
    for (const code of codes) {
      const key = layout.keys[code]!;
      const c = key[level];
      if (c === undefined || c === '' || key.dead?.[level] !== undefined || built.has(c)) continue;
      built.set(c, { code, shift: level === 'shift' || level === 'altgrShift', altgr: level === 'altgr' || level === 'altgrShift' });
    }
  }
  map = built;
  strokes.set(layout, map);
  return map;
}

/** The key and modifiers that type `char` on `layout` and its shape (fewest modifiers first), or null. */
export function keyForChar(layout: Layout, char: string): KeyStroke | null {
  return strokeMap(layout).get(char) ?? null;
}

/** Whether `char` can be typed on `layout` with one key and its modifiers (no dead keys). */
export function typable(layout: Layout, char: string): boolean {
  return strokeMap(layout).has(char);
}
