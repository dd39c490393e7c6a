import { catalogue } from './catalogue';
import type { Level, Sublevel } from './types';

/** Every level in catalogue order; callers filter it but never sort it. */
export function allLevels(): readonly Level[] {
  return catalogue;
}

/**
 * The level a route parameter names. The parameter is read leniently (leading
 * white space, a sign, digits up to the first non-digit, "0x" for hexadecimal),
 * which is exactly what parseInt does without a radix. Anything unreadable or
 * out of range falls back to level 1 so a hand-typed address always lands on a level.
 */
export function levelByParam(param: string): Level {
  const id = Number.parseInt(param);
  return catalogue.find((level) => level.id === id) ?? catalogue[0]!;
}

/** The level after `level`, or undefined after the last one (the screen then goes home). */
export function nextLevel(level: Level): Level | undefined {
  const at = catalogue.findIndex((entry) => entry.id === level.id);
  return at < 0 ? undefined : catalogue[at + 1];
}

/** Home-screen search: a case-blind substring of the visible texts, or the level's number. */
export function matchesQuery(level: Level, query: string): boolean {
  if (query === '' || query === String(level.id)) return true;
  const needle = query.toLowerCase();
  return [level.title, level.description, level.focus].some((text) => text.toLowerCase().includes(needle));
}

/** The sublevel at 0-based position k; stored positions may be stale, so out of range gives undefined. */
export function sublevelAt(level: Level, k: number): Sublevel | undefined {
  return Number.isInteger(k) && k >= 0 && k < level.sublevels.length ? level.sublevels[k] : undefined;
}
