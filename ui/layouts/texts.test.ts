// Every character of every built-in text can be typed on every layout, with one key and Shift
// or AltGr: the catalogue each layout teaches and the story chapters.
import { describe, expect, test } from 'vitest';
import { LAYOUT_IDS, keyForChar, layoutById, levelsFor } from './index';
import { levelTexts, storyTexts, type TypedText } from './testing/builtInTexts';

const stories = storyTexts();

function charsOf(texts: readonly TypedText[]): Map<string, string> {
  const chars = new Map<string, string>();
  for (const { where, text } of texts) for (const c of text) if (!chars.has(c)) chars.set(c, where);
  return chars;
}

describe.each(LAYOUT_IDS)('texts on %s', (id) => {
  test('every character of the levels and stories is typable, none needs AltGr', async () => {
    // Guards against reading nothing: the 40 levels' sublevels and the chapters' segments.
    expect(stories.length).toBeGreaterThan(160);
    const layout = layoutById(id)!;
    const chars = charsOf([...levelTexts(await levelsFor(id), id), ...stories]);
    expect(chars.size).toBeGreaterThan(60);
    const untypable = [...chars].filter(([c]) => keyForChar(layout, c) === null).map(([c, where]) => `${JSON.stringify(c)} (${where})`);
    expect(untypable).toEqual([]);
    const altGr = [...chars.keys()].filter((c) => keyForChar(layout, c)!.altgr);
    expect(altGr).toEqual([]);
  });
});
