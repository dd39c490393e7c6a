import { catalogue } from '../content/catalogue';
import { keyForChar } from './emulate';
import { layoutById } from './layouts';
import type { Level } from '../content/types';
import type { Layout } from './types';

/** Levels from here on are the prose passages, the same English text on every layout. */
export const FIRST_PROSE_LEVEL = 29;

const us = layoutById('us')!;

function codeOf(c: string): string | null {
  return c === ' ' ? null : (keyForChar(us, c)?.code ?? null);
}

/** A key-pair level opens with one of its new keys doubled ("ff ff", ";; ;;"). */
export function isKeyPairLevel(level: Level): boolean {
  return /^(\S)\1 /.test(level.sublevels[0]?.text ?? '');
}

/**
 * The physical keys (`KeyboardEvent.code`) each drill level introduces, read from the US
 * catalogue. A key-pair level introduces the keys of its first line (level 1: KeyF and KeyJ);
 * another level introduces a key only if its texts are the first to use it and no later key-pair
 * level teaches it (level 28's hyphen, but not level 14's early C, taught at level 20).
 */
export const INTRODUCED_CODES: readonly (readonly string[])[] = (() => {
  const drills = catalogue.filter((level) => level.id < FIRST_PROSE_LEVEL);
  const paired = new Set<string>();
  for (const level of drills) {
    if (!isKeyPairLevel(level)) continue;
    for (const c of level.sublevels[0]!.text) {
      const code = codeOf(c);
      if (code !== null) paired.add(code);
    }
  }
  const seen = new Set<string>();
  return drills.map((level) => {
    const codes: string[] = [];
    const pair = isKeyPairLevel(level);
    for (const sub of pair ? level.sublevels.slice(0, 1) : level.sublevels) {
      for (const c of sub.text) {
        const code = codeOf(c);
        if (code === null || seen.has(code) || (!pair && paired.has(code))) continue;
        seen.add(code);
        codes.push(code);
      }
    }
    return Object.freeze(codes);
  });
})();

/** The codes learned by the end of level `id` (1-based), in the order they came. */
export function codesUpTo(id: number): readonly string[] {
  return INTRODUCED_CODES.slice(0, Math.max(0, id)).flat();
}

/** What the keys learned by the end of level `id` type on `layout` without modifiers. */
export function charsUpTo(layout: Layout, id: number): ReadonlySet<string> {
  return new Set(codesUpTo(id).map((code) => layout.keys[code]?.base ?? ''));
}
