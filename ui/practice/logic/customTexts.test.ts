import { describe, expect, it } from 'vitest';
import { addText, deleteText, emptyCustomTexts, MAX_CUSTOM_TEXTS, mergeCustomTexts, parseCustomTexts, renameText, setRun, type CustomTexts } from './customTexts';

const OPTIONS = { keepCapitals: true, keepPunctuation: true };
const added = (n: number) => new Date(Date.UTC(2026, 11, n)).toISOString();
function withTexts(...entries: Array<[string, string]>): CustomTexts {
  return entries.reduce<CustomTexts>((v, [name, text], i) => {
    const out = addText(v, { name, text, options: OPTIONS, added: added(1 + i) });
    if (!out.ok) throw new Error(out.problem);
    return out.value;
  }, emptyCustomTexts());
}

describe('the kept texts', () => {
  it('add, rename, move on and delete, each by id; a stored value reads back the same', () => {
    let v = withTexts(['Notes', 'Some notes.'], ['Essay', 'An essay.']);
    const [notes, essay] = v.texts;
    v = setRun(renameText(v, essay!.id, '  My essay '), essay!.id, 4);
    expect(v.texts[1]).toMatchObject({ name: 'My essay', run: 4, text: 'An essay.' });
    expect(renameText(v, essay!.id, '   ')).toBe(v);
    expect(parseCustomTexts(JSON.parse(JSON.stringify(v)))).toEqual({ ok: true, value: v });
    expect(deleteText(v, notes!.id).texts.map((t) => t.name)).toEqual(['My essay']);
  });

  it('refuse a text past the twentieth, and give texts added at the same instant their own ids', () => {
    let v = emptyCustomTexts();
    for (let i = 0; i < MAX_CUSTOM_TEXTS; i++) {
      const out = addText(v, { name: `t${i}`, text: 'x', options: OPTIONS, added: added(1) });
      expect(out.ok).toBe(true);
      if (out.ok) v = out.value;
    }
    expect(new Set(v.texts.map((t) => t.id)).size).toBe(MAX_CUSTOM_TEXTS);
    const refused = addText(v, { name: 'one more', text: 'x', options: OPTIONS, added: added(2) });
    expect(refused.ok).toBe(false);
    expect(!refused.ok && refused.problem).toContain('20 texts');
  });

  it.each([
    ['a list instead of the object', [], 'not an object'],
    ['no list of texts', { version: 1 }, 'no list'],
    ['an empty name', { version: 1, texts: [{ id: 'a', name: ' ', text: 'x', options: OPTIONS, run: 0, added: added(1) }] }, 'text 1: its "name"'],
    ['an empty text', { version: 1, texts: [{ id: 'a', name: 'n', text: '', options: OPTIONS, run: 0, added: added(1) }] }, '"text"'],
    ['a run below 0', { version: 1, texts: [{ id: 'a', name: 'n', text: 'x', options: OPTIONS, run: -1, added: added(1) }] }, '"run"'],
    ['options missing', { version: 1, texts: [{ id: 'a', name: 'n', text: 'x', run: 0, added: added(1) }] }, '"options"'],
    ['one id twice', { version: 1, texts: [1, 2].map(() => ({ id: 'a', name: 'n', text: 'x', options: OPTIONS, run: 0, added: added(1) })) }, 'text 2: its "id" is used twice'],
  ])('refuse %s', (_name, value, why) => {
    const r = parseCustomTexts(value);
    expect(r.ok).toBe(false);
    expect(!r.ok && r.why).toContain(why);
  });
});

describe('merging texts', () => {
  it('keeps both sides, one text of the same name and content once (at the further run), the rest with ids of their own', () => {
    const here = setRun(withTexts(['Poem', 'Roses are red.'], ['Notes', 'Mine.']), added(1), 1);
    const there = setRun(withTexts(['Poem', 'Roses are red.'], ['Notes', 'Theirs.'], ['Recipe', 'Flour.']), added(1), 3);
    const merged = mergeCustomTexts(here, there);
    expect(merged.texts.map((t) => [t.name, t.text, t.run])).toEqual([
      ['Poem', 'Roses are red.', 3],
      ['Notes', 'Mine.', 0],
      ['Notes', 'Theirs.', 0],
      ['Recipe', 'Flour.', 0],
    ]);
    expect(new Set(merged.texts.map((t) => t.id)).size).toBe(4);
    expect(parseCustomTexts(merged).ok).toBe(true);
    expect(mergeCustomTexts(merged, there)).toEqual(merged);
  });
});
