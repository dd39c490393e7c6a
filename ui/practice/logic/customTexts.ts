// The typist's own texts, kept under "customTexts" apart from level and story progress:
//   {"version":1,"texts":[{"id":"…","name":"…","text":"<prepared text>",
//     "options":{"keepCapitals":true,"keepPunctuation":true},"run":3,"added":"<ISO time>"}]}
// `run` is the run typing resumes at. The text is stored prepared: it is what is typed.

import type { JsonStoreShape, Parsed } from './jsonStore';

export const CUSTOM_TEXTS_KEY = 'customTexts';
/** Texts a person can add; a merge of two machines' texts may hold more, and loses none. */
export const MAX_CUSTOM_TEXTS = 20;
export const MAX_NAME_CHARS = 100;
/** The longest prepared text: the limit of what is taken in. */
export const MAX_STORED_CHARS = 50_000;

export interface CustomTextOptions {
  readonly keepCapitals: boolean;
  readonly keepPunctuation: boolean;
}

export interface CustomText {
  readonly id: string;
  readonly name: string;
  readonly text: string;
  readonly options: CustomTextOptions;
  readonly run: number;
  readonly added: string;
}

export interface CustomTexts {
  readonly version: 1;
  readonly texts: readonly CustomText[];
}

export const emptyCustomTexts = (): CustomTexts => ({ version: 1, texts: [] });

type Json = Record<string, unknown>;
const isObject = (v: unknown): v is Json => typeof v === 'object' && v !== null && !Array.isArray(v);
const ISO = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?Z$/;
export const isIsoTime = (v: unknown): v is string => typeof v === 'string' && ISO.test(v) && !Number.isNaN(Date.parse(v));

function textProblem(t: unknown): string | null {
  if (!isObject(t)) return 'it is not an object';
  if (typeof t.id !== 'string' || t.id === '') return 'its "id" is not a text';
  if (typeof t.name !== 'string' || t.name.trim() === '' || t.name.length > MAX_NAME_CHARS) return `its "name" is not a name of 1 to ${MAX_NAME_CHARS} characters`;
  if (typeof t.text !== 'string' || t.text === '' || t.text.length > MAX_STORED_CHARS * 2) return 'its "text" is not a text to type';
  const o = t.options;
  if (!isObject(o) || typeof o.keepCapitals !== 'boolean' || typeof o.keepPunctuation !== 'boolean') return 'its "options" are not two choices';
  if (!Number.isSafeInteger(t.run) || (t.run as number) < 0) return 'its "run" is not a whole number from 0';
  if (!isIsoTime(t.added)) return 'its "added" is not a time';
  return null;
}

/** A stored or backed-up value as texts, every one checked; or why it cannot be used. */
export function parseCustomTexts(value: unknown): Parsed<CustomTexts> {
  if (!isObject(value)) return { ok: false, why: 'it is not an object' };
  if (value.version !== 1) return { ok: false, why: 'its version is not 1' };
  if (!Array.isArray(value.texts)) return { ok: false, why: 'it holds no list of texts' };
  const ids = new Set<string>();
  const texts: CustomText[] = [];
  for (const [i, t] of value.texts.entries()) {
    const problem = textProblem(t);
    if (problem !== null) return { ok: false, why: `text ${i + 1}: ${problem}` };
    const c = t as Json & { options: Json };
    if (ids.has(c.id as string)) return { ok: false, why: `text ${i + 1}: its "id" is used twice` };
    ids.add(c.id as string);
    texts.push({
      id: c.id as string,
      name: c.name as string,
      text: c.text as string,
      options: { keepCapitals: c.options.keepCapitals as boolean, keepPunctuation: c.options.keepPunctuation as boolean },
      run: c.run as number,
      added: c.added as string,
    });
  }
  return { ok: true, value: { version: 1, texts } };
}

export const serializeCustomTexts = (v: CustomTexts): string => JSON.stringify(v);

export const CUSTOM_TEXTS: JsonStoreShape<CustomTexts> = {
  key: CUSTOM_TEXTS_KEY,
  empty: emptyCustomTexts,
  parse: parseCustomTexts,
  serialize: serializeCustomTexts,
};

/** An id not yet in `texts`, made from the time it was added. */
function freshId(texts: readonly CustomText[], added: string): string {
  const taken = new Set(texts.map((t) => t.id));
  let id = added;
  for (let n = 2; taken.has(id); n++) id = `${added}-${n}`;
  return id;
}

export type AddOutcome = { readonly ok: true; readonly value: CustomTexts; readonly id: string } | { readonly ok: false; readonly problem: string };

/** Adds a prepared text; refused when the list is full. */
export function addText(v: CustomTexts, entry: Omit<CustomText, 'id' | 'run'>): AddOutcome {
  if (v.texts.length >= MAX_CUSTOM_TEXTS) {
    return { ok: false, problem: `You keep ${MAX_CUSTOM_TEXTS} texts already, the most there is room for: delete one first.` };
  }
  const id = freshId(v.texts, entry.added);
  return { ok: true, id, value: { version: 1, texts: [...v.texts, { ...entry, name: entry.name.trim().slice(0, MAX_NAME_CHARS), id, run: 0 }] } };
}

function changeOne(v: CustomTexts, id: string, change: (t: CustomText) => CustomText): CustomTexts {
  return { version: 1, texts: v.texts.map((t) => (t.id === id ? change(t) : t)) };
}

export function renameText(v: CustomTexts, id: string, name: string): CustomTexts {
  const clean = name.trim().slice(0, MAX_NAME_CHARS);
  return clean === '' ? v : changeOne(v, id, (t) => ({ ...t, name: clean }));
}

export function deleteText(v: CustomTexts, id: string): CustomTexts {
  return { version: 1, texts: v.texts.filter((t) => t.id !== id) };
}

export function setRun(v: CustomTexts, id: string, run: number): CustomTexts {
  return changeOne(v, id, (t) => ({ ...t, run }));
}

/**
 * Both sides' texts: one with the same name and content as a text here is the same text (the
 * further position is kept); the others are added, with a fresh id where theirs is taken.
 */
export function mergeCustomTexts(current: CustomTexts, incoming: CustomTexts): CustomTexts {
  const texts = [...current.texts];
  for (const t of incoming.texts) {
    const same = texts.findIndex((c) => c.name === t.name && c.text === t.text);
    if (same >= 0) {
      if (t.run > texts[same]!.run) texts[same] = { ...texts[same]!, run: t.run };
      continue;
    }
    texts.push(texts.some((c) => c.id === t.id) ? { ...t, id: freshId(texts, t.added) } : t);
  }
  return { version: 1, texts };
}
