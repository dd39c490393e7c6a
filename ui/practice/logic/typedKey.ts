import { emulate, type Layout } from './layoutApi';

/** What the typing input reads of a key-down. */
export interface KeyDownFacts {
  readonly key: string;
  readonly code: string;
  readonly shiftKey: boolean;
  readonly ctrlKey: boolean;
  readonly altKey: boolean;
  readonly metaKey: boolean;
  readonly capsLock: boolean;
}

/**
 * The key value a press types. The system's layout is trusted (its `key`) unless the chosen layout
 * is emulated: then the key's position, Shift and Caps Lock give the chosen layout's character.
 * Shortcuts (Control, Alt, Meta) and keys without a character pass through as they came.
 */
export function typedKey(e: KeyDownFacts, layout: Layout, emulating: boolean): string {
  if (!emulating || e.ctrlKey || e.altKey || e.metaKey || e.code === '') return e.key;
  return emulate(layout, e.code, { shift: e.shiftKey, capsLock: e.capsLock }) ?? e.key;
}
