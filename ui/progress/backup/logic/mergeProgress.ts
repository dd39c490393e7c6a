// Merging a backup into the progress already stored: per level and per chapter the better record
// wins, by the stores' own rules. A finished level or chapter stays finished, the best speed and
// accuracy are kept, and of two unfinished ones the one that got further. Merging the same file
// twice changes nothing the second time.

import { isObject, type Json } from '../../../practice/logic/progressValues';

/** Builds an object from entries; a "__proto__" member stays a member. */
function objectOf(entries: Iterable<readonly [string, unknown]>): Json {
  return Object.fromEntries(entries) as Json;
}

const isInteger = (v: unknown): v is number => typeof v === 'number' && Number.isInteger(v);
const isNumber = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const isTime = (v: unknown): v is string => typeof v === 'string' && !Number.isNaN(Date.parse(v));

/** The larger of two values of a kind; one of the wrong kind counts as none. */
function larger(a: unknown, b: unknown, ok: (v: unknown) => v is number): number | undefined {
  if (ok(a) && ok(b)) return Math.max(a, b);
  return ok(a) ? a : ok(b) ? b : undefined;
}

function later(a: unknown, b: unknown): string | undefined {
  if (isTime(a) && isTime(b)) return Date.parse(b) > Date.parse(a) ? b : a;
  return isTime(a) ? a : isTime(b) ? b : undefined;
}

/**
 * `base` with the given fields set: its own members keep their order, new ones follow. A field
 * neither side holds in usable form keeps what `base` has.
 */
function withFields(base: Json, fields: Record<string, unknown>): Json {
  const out = new Map<string, unknown>(Object.entries(base));
  for (const [k, v] of Object.entries(fields)) if (v !== undefined) out.set(k, v);
  return objectOf(out);
}

/** Unions two objects member by member; `pick` decides members both hold. Current members first. */
function unionBy(current: Json, incoming: Json, pick: (a: unknown, b: unknown) => unknown): Json {
  const out = new Map<string, unknown>(Object.entries(current));
  for (const [k, v] of Object.entries(incoming)) out.set(k, Object.hasOwn(current, k) ? pick(current[k], v) : v);
  return objectOf(out);
}

/**
 * One level's record. A record that is not an object is damaged and yields to the other side
 * (two damaged ones keep the current). The finished record leads; on a tie the current one.
 */
export function mergeLevelRecord(current: unknown, incoming: unknown): unknown {
  if (!isObject(incoming)) return current;
  if (!isObject(current)) return incoming;
  const incomingLeads = incoming.completed === true && current.completed !== true;
  const [lead, other] = incomingLeads ? [incoming, current] : [current, incoming];
  const fields: Record<string, unknown> = {
    completedSublevels: larger(lead.completedSublevels, other.completedSublevels, isInteger),
    wpm: larger(lead.wpm, other.wpm, isNumber),
    accuracy: larger(lead.accuracy, other.accuracy, isNumber),
    lastUpdated: later(lead.lastUpdated, other.lastUpdated),
    lastCompleted: later(lead.lastCompleted, other.lastCompleted),
  };
  // A finished level resumes where its record says; of two unfinished ones the furthest wins.
  if (lead.completed !== true) fields.currentSublevel = larger(lead.currentSublevel, other.currentSublevel, isInteger);
  return withFields(lead, fields);
}

/** Level progress: every level of either side, each the better record. */
export function mergeTypingProgress(current: Json, incoming: Json): Json {
  return unionBy(current, incoming, mergeLevelRecord);
}

/** One chapter's entry, by the same rules: finished stays finished, best figures, furthest point. */
export function mergeChapterEntry(current: unknown, incoming: unknown): unknown {
  if (!isObject(incoming)) return current;
  if (!isObject(current)) return incoming;
  const incomingLeads = incoming.completed === true && current.completed !== true;
  const [lead, other] = incomingLeads ? [incoming, current] : [current, incoming];
  const fields: Record<string, unknown> = {
    wpm: larger(lead.wpm, other.wpm, isNumber),
    accuracy: larger(lead.accuracy, other.accuracy, isNumber),
    lastCompleted: later(lead.lastCompleted, other.lastCompleted),
  };
  if (lead.completed !== true) fields.currentSublevel = larger(lead.currentSublevel, other.currentSublevel, isInteger);
  return withFields(lead, fields);
}

/** A story's record: every chapter of either side, each the better entry. */
function mergeStoryRecord(current: unknown, incoming: unknown): unknown {
  if (!isObject(incoming)) return current;
  if (!isObject(current)) return incoming;
  return unionBy(current, incoming, mergeChapterEntry);
}

/** Story progress: every story of either side, every chapter the better entry. */
export function mergeStoryProgress(current: Json, incoming: Json): Json {
  return unionBy(current, incoming, mergeStoryRecord);
}

/** Other layouts' level progress: per layout, its levels merged as "typingProgress" is. */
export function mergeLayoutProgress(current: Json, incoming: Json): Json {
  return unionBy(current, incoming, (a, b) => (isObject(a) && isObject(b) ? mergeTypingProgress(a, b) : isObject(a) ? a : b));
}
