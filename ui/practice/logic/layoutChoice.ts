// The keyboard layout the user learns, kept under "keyboardLayout" as
// {"id":"dvorak","shape":"ansi","emulate":true}. No stored value means US QWERTY on its own
// shape with the system's input trusted, as before layouts could be chosen.

import { LAYOUT_IDS, layoutById, type LayoutId, type ShapeId } from './layoutApi';
import { isObject } from './progressValues';
import { saveKept, type KeyValueStorage } from './storage';

export const LAYOUT_CHOICE_KEY = 'keyboardLayout';

export interface LayoutChoice {
  readonly id: LayoutId;
  readonly shape: ShapeId;
  /** Keys are read by position and typed as the chosen layout would (the system stays QWERTY). */
  readonly emulate: boolean;
}

export const US_CHOICE: LayoutChoice = { id: 'us', shape: 'ansi', emulate: false };

export interface ChoiceRead {
  readonly choice: LayoutChoice;
  /** Nothing is stored: the user has never chosen (the home screen offers the choice). */
  readonly absent: boolean;
  /** Something is stored that is not a choice: US is used and the user is told why. */
  readonly damaged: string | null;
}

const isShape = (v: unknown): v is ShapeId => v === 'ansi' || v === 'iso';

/** Why `v` is not a choice, or null when it is one. */
function problemOf(v: unknown): string | null {
  if (!isObject(v)) return 'it is not an object';
  if (typeof v.id !== 'string' || !(LAYOUT_IDS as readonly string[]).includes(v.id)) return `there is no layout ${JSON.stringify(v.id)}`;
  if (!isShape(v.shape)) return `there is no keyboard shape ${JSON.stringify(v.shape)}`;
  if (typeof v.emulate !== 'boolean') return 'its "emulate" is not true or false';
  return null;
}

/** The stored choice; a missing one is US, a damaged one US with the reason. Never throws. */
export function parseLayoutChoice(text: string | null): ChoiceRead {
  if (text === null) return { choice: US_CHOICE, absent: true, damaged: null };
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return { choice: US_CHOICE, absent: false, damaged: 'it is not JSON' };
  }
  const problem = problemOf(parsed);
  if (problem !== null) return { choice: US_CHOICE, absent: false, damaged: problem };
  const v = parsed as Record<string, unknown>;
  return { choice: { id: v.id as LayoutId, shape: v.shape as ShapeId, emulate: v.emulate as boolean }, absent: false, damaged: null };
}

export function readLayoutChoice(storage: KeyValueStorage): ChoiceRead {
  let text: string | null;
  try {
    text = storage.getItem(LAYOUT_CHOICE_KEY);
  } catch {
    return { choice: US_CHOICE, absent: true, damaged: null };
  }
  return parseLayoutChoice(text);
}

/** The stored text of a choice, members in their fixed order. */
export function layoutChoiceText(choice: LayoutChoice): string {
  return JSON.stringify({ id: choice.id, shape: choice.shape, emulate: choice.emulate });
}

/** Writes the choice and reads it back; false (and `failed` told why) when it was not kept. */
export function saveLayoutChoice(storage: KeyValueStorage, choice: LayoutChoice, failed: (failure: unknown) => void): boolean {
  return saveKept(storage, LAYOUT_CHOICE_KEY, layoutChoiceText(choice), failed);
}

/** The layout's name as the interface shows it ("US QWERTY"); the id itself for an unknown one. */
export function layoutName(id: string): string {
  return layoutById(id)?.name ?? id;
}

/** A layout's default shape: what the chooser switches to when a layout is picked. */
export function defaultShapeOf(id: LayoutId): ShapeId {
  return layoutById(id)?.defaultShape ?? 'ansi';
}
