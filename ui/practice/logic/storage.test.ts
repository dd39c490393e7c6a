import { describe, expect, it } from 'vitest';
import { setAsideUnusable, unusableStoredValue, writeAndReadBack, WriteNotKept, type KeyValueStorage } from './storage';

// A store as a full or read-only profile leaves it: writes are taken without an error and then
// dropped, or kept in some other form.
function storage(mode: 'keeps' | 'drops' | 'mangles' | 'unreadable', initial: string | null = 'old'): KeyValueStorage & { value: string | null } {
  return {
    value: initial,
    getItem() {
      if (mode === 'unreadable') throw new Error('closed');
      return this.value;
    },
    setItem(_key, value) {
      if (mode === 'keeps') this.value = value;
      if (mode === 'mangles') this.value = value.slice(0, 3);
    },
  };
}

describe('writeAndReadBack', () => {
  it.each([
    ['a store that keeps the write', 'keeps', true],
    ['a store that silently drops it', 'drops', false],
    ['a store that keeps something else', 'mangles', false],
    ['a store that cannot be read back', 'unreadable', false],
  ] as const)('%s', (_label, mode, kept) => {
    const s = storage(mode);
    expect(writeAndReadBack(s, 'typingProgress', '{"3":{}}')).toBe(kept);
  });

  it('a write of the value already stored counts as kept only when the store holds it', () => {
    expect(writeAndReadBack(storage('drops', 'same'), 'k', 'same')).toBe(true);
    expect(writeAndReadBack(storage('drops', null), 'k', 'new')).toBe(false);
  });

  it('passes on what setItem throws', () => {
    const s: KeyValueStorage = {
      getItem: () => null,
      setItem: () => {
        throw new Error('quota exceeded');
      },
    };
    expect(() => writeAndReadBack(s, 'k', 'v')).toThrow('quota exceeded');
  });
});

describe('damaged stored progress', () => {
  // A plain map store, optionally refusing writes to some keys.
  function mapStorage(entries: Record<string, string>, refuse: string[] = []) {
    const map = new Map(Object.entries(entries));
    return {
      map,
      getItem: (key: string) => map.get(key) ?? null,
      setItem(key: string, value: string) {
        if (!refuse.includes(key)) map.set(key, value);
      },
    };
  }

  it.each([
    ['an object', '{"3":{}}', null],
    ['nothing stored', null, null],
    ['null', 'null', 'null'],
    ['a number', '250', 'a number'],
    ['an array', '[{"3":{}}]', 'an array'],
    ['a string', '"{}"', 'a string'],
    ['false', 'false', 'false'],
    ['text that is not JSON', '{"3":', 'text that is not JSON'],
  ])('%s', (_label, text, holds) => {
    const s = mapStorage(text === null ? {} : { storyProgress: text });
    const found = unusableStoredValue(s, 'storyProgress');
    expect(found?.holds ?? null).toBe(holds);
    if (found) expect(found.message).toBe(`the saved progress ("storyProgress") is damaged: it holds ${holds}, not an object`);
  });

  it('keeps the damaged text aside, past text kept there before, and starts afresh', () => {
    const s = mapStorage({ storyProgress: '[1]', 'storyProgress.unreadable': 'null' });
    expect(setAsideUnusable(s, 'storyProgress')).toBe('storyProgress.unreadable.2');
    expect(Object.fromEntries(s.map)).toEqual({
      storyProgress: '{}',
      'storyProgress.unreadable': 'null',
      'storyProgress.unreadable.2': '[1]',
    });
    expect(unusableStoredValue(s, 'storyProgress')).toBeNull();
  });

  it('the same text kept aside before is not kept twice', () => {
    const s = mapStorage({ typingProgress: '42', 'typingProgress.unreadable': '42' });
    expect(setAsideUnusable(s, 'typingProgress')).toBe('typingProgress.unreadable');
    expect(s.map.size).toBe(2);
  });

  it('a store that does not keep the aside copy leaves the damaged text where it was', () => {
    const s = mapStorage({ typingProgress: '42' }, ['typingProgress.unreadable']);
    expect(() => setAsideUnusable(s, 'typingProgress')).toThrow(WriteNotKept);
    expect(s.map.get('typingProgress')).toBe('42');
  });
});
