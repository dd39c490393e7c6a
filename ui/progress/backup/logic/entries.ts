// Which level records and chapter entries of a backup can be restored. The screens read a record
// only under a level of the catalogue, a chapter only under a story of the index and within its
// chapters, and a figure only when it is a number they can show; an entry they would pass over,
// or show wrongly, is left out of a restore and named, never stored for the screens to stumble on.

import { chapterIdOf, isObject, keepsTypingProgress, type Json } from '../../../practice/logic/progressValues';
import { isLayoutId } from '../../../practice/logic/layoutApi';

export interface StoryFacts {
  /** As the index names it. */
  readonly name: string;
  readonly chapters: number;
}

/** What the screens know of, to check a backup's entries against. */
export interface KnownContent {
  /** Each level's number of sublevels, under the member name its record is stored by. */
  readonly levels: ReadonlyMap<string, number>;
  /** Each story, under the member name its record is stored by; or why the list could not be had. */
  readonly stories: ReadonlyMap<string, StoryFacts> | { readonly unavailable: string };
  /** The levels of a layout with levels of its own, where they differ from `levels`. */
  readonly layoutLevels?: ReadonlyMap<string, ReadonlyMap<string, number>>;
}

export interface LeftOut {
  /** "level 999", "chapter 9 of “The Tiger King”" */
  readonly what: string;
  readonly why: string;
}

/** The entries a restore leaves out: how many, and the first of them by name. */
export interface LeftOutList {
  readonly count: number;
  readonly named: readonly LeftOut[];
}

/** A long list helps no one: the rest are counted. */
const NAMED = 6;
/** Entries checked between two pauses when the checks run in slices. */
const ENTRIES_PER_PAUSE = 1000;

export class LeftOutCollector {
  private count = 0;
  private readonly named: LeftOut[] = [];
  add(what: string, why: string): void {
    this.count++;
    if (this.named.length < NAMED) this.named.push({ what, why });
  }
  list(): LeftOutList {
    return { count: this.count, named: [...this.named] };
  }
}

/** A value as the user would recognise it in a message. */
function shown(v: unknown): string {
  if (v === null) return 'null';
  if (Array.isArray(v)) return 'a list';
  if (typeof v === 'object') return 'an object';
  if (typeof v === 'string') return JSON.stringify(v.length > 24 ? `${v.slice(0, 24)}…` : v);
  return String(v);
}

/** True when a number in `v` was too large for JSON to keep (it would be stored as null). */
function holdsNonFinite(v: unknown): boolean {
  const pending: unknown[] = [v];
  while (pending.length > 0) {
    const x = pending.pop();
    if (typeof x === 'number') {
      if (!Number.isFinite(x)) return true;
    } else if (typeof x === 'object' && x !== null) {
      for (const item of Array.isArray(x) ? x : Object.values(x)) pending.push(item);
    }
  }
  return false;
}

/** A field's rule: null when the value is usable, else what it should be. */
type Rule = (v: unknown) => string | null;

const truth: Rule = (v) => (typeof v === 'boolean' ? null : 'true or false');
const whole =
  (from: number, to = Number.POSITIVE_INFINITY): Rule =>
  (v) =>
    typeof v === 'number' && Number.isInteger(v) && v >= from && v <= to ? null : `a whole number from ${from}${to === Number.POSITIVE_INFINITY ? '' : ` to ${to}`}`;
const range =
  (from: number, to = Number.POSITIVE_INFINITY): Rule =>
  (v) =>
    typeof v === 'number' && v >= from && v <= to ? null : `a number from ${from}${to === Number.POSITIVE_INFINITY ? '' : ` to ${to}`}`;
const time: Rule = (v) => (typeof v === 'string' && !Number.isNaN(Date.parse(v)) ? null : 'a time');

/**
 * Why a record cannot be used, or null. Missing fields are fine (the stores fill them in); a
 * member no rule names is kept as it is, unless it holds a number JSON cannot keep.
 */
function recordProblem(record: unknown, rules: ReadonlyMap<string, Rule>): string | null {
  if (!isObject(record)) return `its record is ${shown(record)}, not an object`;
  for (const [name, value] of Object.entries(record)) {
    if (holdsNonFinite(value)) return `its "${name}" holds a number too large to keep`;
    const wanted = rules.get(name)?.(value);
    if (wanted) return `its "${name}" is ${shown(value)}, not ${wanted}`;
  }
  return null;
}

function levelRules(sublevels: number): ReadonlyMap<string, Rule> {
  return new Map([
    ['completed', truth],
    ['currentSublevel', whole(0, sublevels - 1)],
    ['completedSublevels', whole(0, sublevels)],
    ['wpm', range(0)],
    ['accuracy', range(0, 100)],
    ['lastUpdated', time],
    ['lastCompleted', time],
  ]);
}

// A chapter's segments are known only once its text is fetched; the screen brings a point past
// them back into range.
const CHAPTER_RULES: ReadonlyMap<string, Rule> = new Map([
  ['completed', truth],
  ['currentSublevel', whole(0)],
  ['wpm', range(0)],
  ['accuracy', range(0, 100)],
  ['lastCompleted', time],
]);

const levelName = (key: string) => (/^(0|-?[1-9][0-9]*)$/.test(key) ? `level ${key}` : `level ${JSON.stringify(key)}`);

/** The level records the screens can use; the others go to `leftOut`. Pauses now and then. */
export function* usableLevels(progress: Json, levels: KnownContent['levels'], leftOut: LeftOutCollector): Generator<void, Json> {
  const kept: Array<[string, unknown]> = [];
  let checked = 0;
  for (const [key, record] of Object.entries(progress)) {
    const sublevels = levels.get(key);
    const why = sublevels === undefined ? 'there is no such level' : recordProblem(record, levelRules(sublevels));
    if (why === null) kept.push([key, record]);
    else leftOut.add(levelName(key), why);
    if (++checked % ENTRIES_PER_PAUSE === 0) yield;
  }
  return Object.fromEntries(kept) as Json;
}

/** The story records and chapter entries the screens can use; the others go to `leftOut`. */
export function* usableStories(
  progress: Json,
  stories: ReadonlyMap<string, StoryFacts>,
  leftOut: LeftOutCollector,
): Generator<void, Json> {
  const kept: Array<[string, unknown]> = [];
  let checked = 0;
  for (const [key, record] of Object.entries(progress)) {
    const story = stories.get(key);
    if (story === undefined) leftOut.add(`the story ${JSON.stringify(key)}`, 'there is no such story');
    else if (!isObject(record)) leftOut.add(`the story “${story.name}”`, `its record is ${shown(record)}, not an object`);
    else {
      const chapters: Array<[string, unknown]> = [];
      for (const [member, entry] of Object.entries(record)) {
        const id = chapterIdOf(member);
        const what = id === null ? `${JSON.stringify(member)} in “${story.name}”` : `chapter ${id} of “${story.name}”`;
        const why =
          id === null ? 'it is not a chapter' : id > story.chapters ? `the story has ${story.chapters} chapters` : recordProblem(entry, CHAPTER_RULES);
        if (why === null) chapters.push([member, entry]);
        else leftOut.add(what, why);
        if (++checked % ENTRIES_PER_PAUSE === 0) yield;
      }
      kept.push([key, Object.fromEntries(chapters)]);
    }
    if (++checked % ENTRIES_PER_PAUSE === 0) yield;
  }
  return Object.fromEntries(kept) as Json;
}

/**
 * The level progress of other layouts that the screens can use: members for layouts with levels
 * of their own, each checked as "typingProgress" is; the others go to `leftOut`.
 */
export function* usableLayoutLevels(progress: Json, content: KnownContent, leftOut: LeftOutCollector): Generator<void, Json> {
  const kept: Array<[string, unknown]> = [];
  for (const [layout, levels] of Object.entries(progress)) {
    const what = `the layout ${JSON.stringify(layout)}`;
    if (!isLayoutId(layout)) leftOut.add(what, 'there is no such layout');
    else if (keepsTypingProgress(layout)) leftOut.add(what, 'its levels are kept as "typingProgress"');
    else if (!isObject(levels)) leftOut.add(what, `its record is ${shown(levels)}, not an object`);
    else kept.push([layout, yield* usableLevels(levels, content.layoutLevels?.get(layout) ?? content.levels, leftOut)]);
  }
  return Object.fromEntries(kept) as Json;
}
