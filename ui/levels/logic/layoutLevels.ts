import type { Level } from '../../content/types';

// The level list of the layout being learnt, looked up as the catalogue's own lookups do.

/**
 * The level a route parameter names in `levels`, read as parseInt reads it; anything unreadable
 * or not in the list gives the first level.
 */
export function levelIn(levels: readonly Level[], param: string): Level {
  const id = Number.parseInt(param);
  return levels.find((level) => level.id === id) ?? levels[0]!;
}

/** The level after `level` in `levels`; undefined after the last one. */
export function levelAfter(levels: readonly Level[], level: Level): Level | undefined {
  const at = levels.findIndex((entry) => entry.id === level.id);
  return at < 0 ? undefined : levels[at + 1];
}
