import { describe, expect, it } from 'vitest';
import { LAYOUT_CHOICE_KEY, layoutChoiceText, parseLayoutChoice, readLayoutChoice, saveLayoutChoice, US_CHOICE } from './layoutChoice';
import type { KeyValueStorage } from './storage';

function memory(initial: Record<string, string> = {}, keeps = true): KeyValueStorage & { data: Record<string, string> } {
  const data = { ...initial };
  return {
    data,
    getItem: (k) => data[k] ?? null,
    setItem: (k, v) => {
      if (keeps) data[k] = v;
    },
  };
}

describe('stored layout choice', () => {
  it('reads a stored choice as it is, and nothing stored as US never chosen', () => {
    expect(parseLayoutChoice('{"id":"dvorak","shape":"ansi","emulate":true}')).toEqual({
      choice: { id: 'dvorak', shape: 'ansi', emulate: true },
      absent: false,
      damaged: null,
    });
    expect(parseLayoutChoice('{"id":"it","shape":"iso","emulate":true}').choice).toEqual({ id: 'it', shape: 'iso', emulate: true });
    expect(parseLayoutChoice(null)).toEqual({ choice: US_CHOICE, absent: true, damaged: null });
  });

  it.each([
    ['not JSON', '{"id":', 'it is not JSON'],
    ['an array', '[1]', 'it is not an object'],
    ['an unknown layout', '{"id":"klingon","shape":"ansi","emulate":false}', 'there is no layout "klingon"'],
    ['an unknown shape', '{"id":"de","shape":"jis","emulate":false}', 'there is no keyboard shape "jis"'],
    ['emulate as text', '{"id":"de","shape":"iso","emulate":"yes"}', 'its "emulate" is not true or false'],
  ])('a damaged value (%s) means US with the reason', (_what, text, reason) => {
    expect(parseLayoutChoice(text)).toEqual({ choice: US_CHOICE, absent: false, damaged: reason });
  });

  it('a store that throws on reading gives US', () => {
    const broken: KeyValueStorage = {
      getItem: () => {
        throw new Error('denied');
      },
      setItem: () => {},
    };
    expect(readLayoutChoice(broken).choice).toEqual(US_CHOICE);
  });

  it('writes the fixed form and reads it back; a write the store drops is reported', () => {
    const store = memory();
    const choice = { id: 'colemak-dh', shape: 'iso', emulate: false } as const;
    expect(saveLayoutChoice(store, choice, () => {})).toBe(true);
    expect(store.data[LAYOUT_CHOICE_KEY]).toBe('{"id":"colemak-dh","shape":"iso","emulate":false}');
    expect(readLayoutChoice(store).choice).toEqual(choice);

    const failures: unknown[] = [];
    expect(saveLayoutChoice(memory({}, false), choice, (f) => failures.push(f))).toBe(false);
    expect(failures).toHaveLength(1);
    expect(layoutChoiceText(choice)).toBe(store.data[LAYOUT_CHOICE_KEY]);
  });
});
