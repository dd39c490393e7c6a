import { describe, expect, it } from 'vitest';
import { createJsonStore } from './jsonStore';
import { CUSTOM_TEXTS, emptyCustomTexts } from './customTexts';
import type { KeyValueStorage } from './storage';

function setup(entries: Record<string, string>, opts: { drop?: boolean } = {}) {
  const map = new Map(Object.entries(entries));
  const storage: KeyValueStorage = {
    getItem: (k) => map.get(k) ?? null,
    setItem: (k, v) => {
      // A store that takes a write without an error and does not keep it.
      if (!opts.drop) map.set(k, v);
    },
  };
  const said: string[] = [];
  const store = createJsonStore(CUSTOM_TEXTS, {
    storage,
    log: () => {},
    onSaveFailed: (e) => said.push(`failed: ${e instanceof Error ? e.name : String(e)}`),
    onSetAside: (aside, why) => said.push(`aside ${aside}: ${why}`),
  });
  return { map, said, store };
}

const grow = (v: ReturnType<typeof emptyCustomTexts>) => ({ ...v, texts: [{ id: 'a', name: 'n', text: 'x', options: { keepCapitals: true, keepPunctuation: true }, run: 0, added: '2026-12-18T08:00:00.000Z' }] });

describe('a stored value of its own', () => {
  it.each([
    ['text that is not JSON', '{oops', 'the text is not valid JSON'],
    ['JSON of another shape', '{"version":1,"texts":[{"id":"a"}]}', 'text 1: its "name" is not a name of 1 to 100 characters'],
  ])('holding %s reads as empty, is kept aside unchanged before the next write, and is said', (_name, damaged, why) => {
    const { map, said, store } = setup({ customTexts: damaged, 'customTexts.unreadable': 'older damage' });
    expect(store.read()).toEqual(emptyCustomTexts());
    expect(map.get('customTexts')).toBe(damaged);
    expect(store.update(grow)).not.toBeNull();
    expect(map.get('customTexts.unreadable.2')).toBe(damaged);
    expect(map.get('customTexts.unreadable')).toBe('older damage');
    expect(said).toEqual([`aside customTexts.unreadable.2: ${why}`]);
    expect(JSON.parse(map.get('customTexts')!).texts).toHaveLength(1);
  });

  it('reports a write the storage did not keep, and gives null', () => {
    const { said, store } = setup({}, { drop: true });
    expect(store.update(grow)).toBeNull();
    expect(said).toEqual(['failed: WriteNotKept']);
  });
});
