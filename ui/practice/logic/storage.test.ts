import { describe, expect, it } from 'vitest';
import { writeAndReadBack, type KeyValueStorage } from './storage';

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
