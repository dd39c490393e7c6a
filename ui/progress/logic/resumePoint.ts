// Where a typist who has progress but no key statistics yet (they finished texts before the
// statistics were kept) goes on from: the progress screen sends them there instead of level 1.

import { chapterIdOf, isObject, type Json } from '../../practice/logic/progressValues';

export interface LevelRef {
  readonly id: number;
  readonly title: string;
}

export type ResumePoint =
  /** Nothing stored: a first-time typist. */
  | { readonly kind: 'new' }
  /** A level to go on with, started already or the next one after those finished. */
  | { readonly kind: 'level'; readonly level: LevelRef; readonly started: boolean }
  /** Every level finished, or only stories typed. */
  | { readonly kind: 'levelsDone' }
  | { readonly kind: 'stories' };

const count = (v: unknown) => (typeof v === 'number' && Number.isInteger(v) && v > 0 ? v : 0);

function stateOf(record: unknown): 'done' | 'started' | 'none' {
  if (!isObject(record)) return 'none';
  if (record.completed === true) return 'done';
  return count(record.completedSublevels) > 0 || count(record.currentSublevel) > 0 ? 'started' : 'none';
}

function hasChapters(stories: Json): boolean {
  return Object.values(stories).some((story) => isObject(story) && Object.keys(story).some((name) => chapterIdOf(name) !== null));
}

/**
 * The first started but unfinished level; else the first unfinished level after the furthest
 * finished one; else the first unfinished level at all. `levels` in catalogue order; records of
 * any shape are read as the home screen reads them (anything unreadable is no progress).
 */
export function resumePoint(levels: readonly LevelRef[], typing: Json, stories: Json): ResumePoint {
  const states = levels.map((l) => stateOf(Object.hasOwn(typing, String(l.id)) ? typing[String(l.id)] : undefined));
  if (!states.some((s) => s !== 'none')) return hasChapters(stories) ? { kind: 'stories' } : { kind: 'new' };
  const started = states.indexOf('started');
  if (started !== -1) return { kind: 'level', level: levels[started]!, started: true };
  const furthest = states.lastIndexOf('done');
  const next = states.findIndex((s, i) => i > furthest && s !== 'done');
  const open = next !== -1 ? next : states.indexOf('none');
  return open === -1 ? { kind: 'levelsDone' } : { kind: 'level', level: levels[open]!, started: false };
}
