// The levels each layout teaches. US and UK type today's catalogue; the others' drill levels are
// generated (regenerate with `npx jiti scripts/layoutLevels.ts`) and checked here key by key.
import { readFileSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import { catalogue } from '../content/catalogue';
import { drills } from '../content/drills';
import {
  GENERATED_LAYOUTS, HANDFUL, KEY_LINES, generateLevels, levelsModulePath, practiceWordList, renderLevelsModule,
} from '../scripts/layoutLevels';
import { keyForChar, layoutById, levelsFor } from './index';
import { FIRST_PROSE_LEVEL, INTRODUCED_CODES, charsUpTo, isKeyPairLevel } from './levelPlan';

const words = practiceWordList();
const wordSet = new Set(words);
const usLayout = layoutById('us')!;

describe('US and UK', () => {
  test.each(['us', 'uk'] as const)('%s types today\'s catalogue as it is', async (id) => {
    const levels = await levelsFor(id);
    expect(levels).toBe(catalogue);
    expect(levels.slice(0, drills.length).map((l) => l.sublevels.map((s) => s.text))).toEqual(drills);
  });
});

describe('the level plan', () => {
  test('key-pair levels introduce the keys at the US positions, level 28 the hyphen\'s', () => {
    expect(INTRODUCED_CODES.map((codes, i) => (codes.length > 0 ? `${i + 1}:${codes.join('+')}` : '')).filter(Boolean)).toEqual([
      '1:KeyF+KeyJ', '2:KeyD+KeyK', '3:KeyS+KeyL', '4:KeyA+Semicolon', '5:KeyG+KeyH',
      '8:KeyT+KeyY', '9:KeyR+KeyU', '10:KeyE+KeyI', '11:KeyO+KeyW', '12:KeyQ+KeyP',
      '19:KeyZ+KeyX', '20:KeyC+KeyV', '21:KeyB+KeyN', '22:KeyM+Comma', '23:Period+Slash', '28:Minus',
    ]);
  });
});

describe.each(GENERATED_LAYOUTS)('%s levels', (id) => {
  const layout = layoutById(id)!;
  const generated = generateLevels(id, words);

  test('the committed module is what the generator makes', () => {
    expect(readFileSync(levelsModulePath(id), 'utf8')).toBe(renderLevelsModule(generated.levels));
  });

  test('40 levels: drills up to 28, then the same prose passages as US', async () => {
    const levels = await levelsFor(id);
    expect(levels.map((l) => l.id)).toEqual(catalogue.map((l) => l.id));
    expect(levels.slice(FIRST_PROSE_LEVEL - 1)).toEqual(catalogue.slice(FIRST_PROSE_LEVEL - 1));
    expect(levels.slice(0, FIRST_PROSE_LEVEL - 1)).toEqual(generated.levels);
    expect(await levelsFor(id)).toBe(levels);
    expect(Object.isFrozen(levels[0]!.sublevels[0])).toBe(true);
  });

  test('every line uses only keys introduced up to its level, and every new key is practised', () => {
    for (const level of generated.levels) {
      const learned = charsUpTo(layout, level.id);
      const text = level.sublevels.map((s) => s.text).join(' ');
      const stray = [...new Set(text)].filter((c) => c !== ' ' && !learned.has(c));
      expect(stray, `level ${level.id}`).toEqual([]);
      for (const code of INTRODUCED_CODES[level.id - 1]!) expect(text, `level ${level.id} ${code}`).toContain(layout.keys[code]!.base);
      expect(level.sublevels.map((s) => s.id)).toEqual([1, 2, 3, 4, 5]);
      for (const s of level.sublevels) expect(s.text, `level ${level.id}.${s.id}`).toMatch(/^\S+( \S+)+$/);
    }
  });

  test('key-drill lines are the US lines on the same keys; word lines hold list words unless fewer than a handful fit', () => {
    for (const level of generated.levels) {
      const us = catalogue[level.id - 1]!;
      const learned = charsUpTo(layout, level.id);
      const known = words.filter((w) => [...w].every((c) => learned.has(c)));
      level.sublevels.forEach((s, i) => {
        if (isKeyPairLevel(us) && i < KEY_LINES) {
          const usLine = [...us.sublevels[i]!.text];
          const codes = (line: readonly string[], l: typeof layout) => line.map((c) => keyForChar(l, c)?.code);
          expect(codes([...s.text], layout), `level ${level.id}.${s.id}`).toEqual(codes(usLine, usLayout));
          return;
        }
        // Key groups of the layout's own letters (ö, ñ, ß) stand between the words.
        const tokens = s.text
          .split(' ')
          .filter((t) => !/[^\P{L}a-z]/u.test(t))
          .flatMap((t) => t.split(/[^a-z]+/))
          .filter(Boolean);
        const listed = tokens.filter((t) => wordSet.has(t));
        if (known.length < HANDFUL) expect(listed.length, `level ${level.id}.${s.id}`).toBeLessThan(tokens.length);
        else expect(listed, `level ${level.id}.${s.id}`).toEqual(tokens);
      });
    }
  });

  test('headings name the layout\'s keys', () => {
    const heading = generated.levels[0]!;
    const [a, b] = INTRODUCED_CODES[0]!.map((code) => layout.keys[code]!.base.toUpperCase());
    expect(heading.title).toBe(`Home Row Basics - ${a} & ${b}`);
    expect(heading.focus).toBe(`${a} and ${b} keys`);
    expect(heading.description).toBe(`Master the foundation keys ${a} and ${b} with proper finger placement.`);
  });
});

describe('generation', () => {
  test.each([
    ['dvorak', 'U & H'],
    ['colemak', 'T & N'],
    ['colemak-dh', 'T & N'],
    ['workman', 'T & N'],
    ['de', 'F & J'],
  ] as const)('level 1 on %s teaches %s', (id, keys) => {
    expect(generateLevels(id, words).levels[0]!.title).toBe(`Home Row Basics - ${keys}`);
  });

  test('marks are named in headings', () => {
    const dvorak = generateLevels('dvorak', words).levels;
    expect(dvorak[3]!.description).toBe('Complete the home row with A and S keys.');
    expect(dvorak[11]!.title).toBe('Upper Row - Apostrophe & L');
    expect(dvorak[11]!.focus).toBe("' and L keys");
    const de = generateLevels('de', words).levels;
    expect(de[3]!.title).toBe('Home Row Basics - A & Ö');
    expect(de[3]!.sublevels[3]!.text).toMatch(/ (ö\w|\wöö) /);
    const fr = generateLevels('fr', words).levels;
    expect(fr[21]!.description).toBe('Add comma key and semicolon punctuation to bottom row.');
    // Italian has ò at the US semicolon, the hyphen at the slash and the apostrophe at the hyphen.
    const it = generateLevels('it', words).levels;
    expect([it[3]!.title, it[22]!.title]).toEqual(['Home Row Basics - A & Ò', 'Bottom Row - Period & Hyphen']);
    expect(it[27]!.sublevels[0]!.text).toMatch(/\w'\w/);
  });

  test('with a word list too small for a level, its word lines are key groups of learned keys', () => {
    const { levels, stats } = generateLevels('dvorak', ['the', 'hut', 'tenth']);
    expect(stats[2]).toEqual({ level: 3, words: 3 });
    const line = levels[2]!.sublevels[3]!.text;
    expect(line.split(' ').some((t) => ['the', 'hut', 'tenth'].includes(t))).toBe(false);
    expect([...line].every((c) => c === ' ' || 'uhetonUHETON'.includes(c))).toBe(true);
  });

  test('the same inputs give the same levels', () => {
    expect(generateLevels('fr', words)).toEqual(generateLevels('fr', words));
  });
});
