import { describe, expect, it } from 'vitest';
import {
  chipText,
  fitLayout,
  historyButtonText,
  indexCaps,
  keyboardRows,
  layoutButtonText,
  litBy,
  nextTheme,
  pushRecent,
  themeButtonText,
  type KeyCap,
  type LayoutName,
  type ThemeName,
} from './keyboardLayout';
import { layoutById, type LayoutId, type ShapeId } from './logic/layoutApi';

const layoutRows = (name: LayoutName, id: LayoutId = 'us', shape: ShapeId = 'ansi') => keyboardRows(layoutById(id)!, shape, name);

/** "row:index" of every cap that lights for a press (its code empty when the press named no key). */
function litCaps(layout: LayoutName, key: string, code = ''): string[] {
  const rows = layoutRows(layout);
  const where = new Map(rows.flatMap((row, r) => row.map((cap, i) => [cap, `${r}:${i}`] as const)));
  return litBy(indexCaps(rows.flat(), (c) => c), code, key).map((cap) => where.get(cap)!);
}

const show = (cap: KeyCap) => (cap.sub ? `${cap.label}${cap.sub}` : cap.label || '[space]');

describe('key table', () => {
  it.each<[LayoutName, number, string]>([
    ['full', 0, '`~ 1! 2@ 3# 4$ 5% 6^ 7& 8* 9( 0) -_ =+ ⌫'],
    ['full', 1, '⇥ Q W E R T Y U I O P [{ ]} \\|'],
    ['full', 2, '⇪ A S D F G H J K L ;: \'" ↵'],
    ['full', 3, '⇧ Z X C V B N M ,< .> /? ⇧'],
    ['full', 4, 'ctrl alt cmd [space] cmd alt ctrl'],
    ['compact', 0, 'Q W E R T Y U I O P'],
    ['compact', 1, 'A S D F G H J K L'],
    ['compact', 2, 'Z X C V B N M ⌫'],
    ['compact', 3, '⇧ [space] ↵'],
  ])('%s layout row %i reads %s', (layout, row, text) => {
    expect(layoutRows(layout)[row]!.map(show).join(' ')).toBe(text);
  });

  it.each<[LayoutName]>([['full'], ['compact']])('%s layout: letters carry their lower case value, home keys are a s d f j k l', (layout) => {
    const caps = layoutRows(layout).flat();
    for (const cap of caps.filter((c) => /^[A-Z]$/.test(c.label))) expect(cap.value).toBe(cap.label.toLowerCase());
    expect(caps.filter((c) => c.home).map((c) => c.value)).toEqual(['a', 's', 'd', 'f', 'j', 'k', 'l']);
  });

  it.each<[LayoutName, string, string]>([
    ['full', 'backspace', 'wide'],
    ['compact', 'backspace', 'normal'],
    ['full', 'shift', 'wide'],
    ['full', 'ctrl', 'wide'],
    ['full', ' ', 'space'],
    ['compact', ' ', 'space'],
    ['compact', 'enter', 'wide'],
    ['full', '`', 'normal'],
  ])('%s layout: %j is %s', (layout, value, width) => {
    const caps = layoutRows(layout).flat().filter((c) => c.value === value);
    expect(caps.length).toBeGreaterThan(0);
    for (const cap of caps) expect(cap.width).toBe(width);
  });
});

describe('other layouts and shapes', () => {
  it.each<[LayoutId, ShapeId, LayoutName, number, string]>([
    ['dvorak', 'ansi', 'full', 1, '⇥ \'" ,< .> P Y F G C R L /? =+ \\|'],
    ['dvorak', 'ansi', 'compact', 1, 'A O E U I D H T N S'],
    ['de', 'iso', 'full', 3, '⇧ <> Y X C V B N M ,; .: -_ ⇧'],
    ['de', 'iso', 'full', 4, 'ctrl alt cmd [space] cmd alt gr ctrl'],
    ['de', 'iso', 'compact', 0, 'Q W E R T Z U I O P Ü'],
    ['fr', 'iso', 'compact', 1, 'Q S D F G H J K L M ù%'],
    ['fr', 'iso', 'full', 0, '²~ &1 é2 "3 \'4 (5 -6 è7 _8 ç9 à0 )° =+ ⌫'],
    ['de', 'iso', 'full', 0, '^° 1! 2" 3§ 4$ 5% 6& 7/ 8( 9) 0= ß? ´` ⌫'],
    ['it', 'iso', 'full', 1, '⇥ Q W E R T Y U I O P èé +* ↵'],
    ['it', 'iso', 'full', 2, '⇪ A S D F G H J K L òç à° ù§ [space]'],
    ['it', 'iso', 'full', 3, '⇧ <> Z X C V B N M ,; .: -_ ⇧'],
    ['it', 'iso', 'full', 4, 'ctrl alt cmd [space] cmd alt gr ctrl'],
  ])('%s on %s, %s layout row %i reads %s', (id, shape, name, row, text) => {
    expect(layoutRows(name, id, shape)[row]!.map(show).join(' ')).toBe(text);
  });

  it('ISO: Enter spans two rows with its place kept below, the extra key sits beside the left Shift, bumps on F and J', () => {
    const rows = layoutRows('full', 'uk', 'iso');
    expect(rows[1]!.at(-1)).toMatchObject({ value: 'enter', tall: true });
    expect(rows[2]!.at(-1)).toMatchObject({ spacer: true });
    expect(rows[3]![1]).toMatchObject({ code: 'IntlBackslash', label: '\\', sub: '|' });
    expect(rows.flat().filter((c) => c.homing).map((c) => c.code)).toEqual(['KeyF', 'KeyJ']);
    expect(layoutRows('full', 'us', 'ansi').flat().some((c) => c.code === 'IntlBackslash' || c.spacer)).toBe(false);
  });

  it('Dvorak: the key at F is labelled U, lit by its code whatever character came', () => {
    const rows = layoutRows('full', 'dvorak');
    const lit = litBy(indexCaps(rows.flat(), (c) => c), 'KeyF', 'u');
    expect(lit.map((c) => [c.code, c.label])).toEqual([['KeyF', 'U']]);
  });
});

describe('lighting', () => {
  it.each<[LayoutName, string, string[]]>([
    ['full', 'shift', ['3:0', '3:11']],
    ['compact', 'shift', ['3:0']],
    ['full', 'alt', ['4:1', '4:5']],
    ['full', 'control', []],
    ['full', 'meta', []],
    ['full', 'f', ['2:4']],
    ['compact', 'f', ['1:3']],
    ['full', ' ', ['4:3']],
    ['compact', ' ', ['3:1']],
    ['full', '`', ['0:0']],
    ['full', '\\', ['1:13']],
    ['full', "'", ['2:11']],
    ['full', 'enter', ['2:12']],
    ['full', 'backspace', ['0:13']],
    ['compact', 'backspace', ['2:7']],
    ['full', 'capslock', ['2:0']],
    ['full', 'tab', ['1:0']],
    // without a code, shifted characters and keys the keyboard lacks light nothing
    ['full', '!', []],
    ['full', '?', []],
    ['full', 'arrowleft', []],
    ['compact', '1', []],
    ['full', '', []],
  ])('%s layout, key %j without a code lights %j', (layout, key, caps) => {
    expect(litCaps(layout, key)).toEqual(caps);
  });

  it.each<[LayoutName, string, string, string[]]>([
    // the physical key lights, whatever the character: Shift+1, a symbol, twins together
    ['full', '!', 'Digit1', ['0:1']],
    ['full', '"', 'Quote', ['2:11']],
    ['full', 'shift', 'ShiftRight', ['3:0', '3:11']],
    ['full', 'alt', 'AltRight', ['4:1', '4:5']],
    ['full', 'control', 'ControlLeft', []],
    ['full', 'meta', 'MetaLeft', []],
    ['full', 'f', 'ArrowLeft', []],
    ['compact', '1', 'Digit1', []],
    ['compact', 'F', 'KeyF', ['1:3']],
  ])('%s layout, key %j at %s lights %j', (layout, key, code, caps) => {
    expect(litCaps(layout, key, code)).toEqual(caps);
  });
});

describe('narrow windows', () => {
  it.each<[LayoutName, number, LayoutName, boolean]>([
    ['full', 700, 'compact', true],
    ['full', 767, 'compact', true],
    ['full', 768, 'full', false],
    ['full', 1200, 'full', false],
    ['compact', 700, 'compact', true],
    // widening keeps the compact layout
    ['compact', 1000, 'compact', false],
  ])('%s at %i px becomes %s (narrow %s)', (layout, width, expected, narrow) => {
    expect(fitLayout(layout, width)).toEqual({ layout: expected, narrow });
  });
});

describe('controls', () => {
  it('the theme button cycles and returns to Default after three presses', () => {
    const seen: string[] = [];
    let theme: ThemeName = 'default';
    for (let i = 0; i < 3; i++) {
      theme = nextTheme(theme);
      seen.push(themeButtonText(theme));
    }
    expect(seen).toEqual(['Theme: Neon', 'Theme: Minimal', 'Theme: Default']);
  });

  it.each<[string, string]>([
    [layoutButtonText('full'), 'Compact Layout'],
    [layoutButtonText('compact'), 'Full Layout'],
    [historyButtonText(false), 'Show History'],
    [historyButtonText(true), 'Hide History'],
    [themeButtonText('default'), 'Theme: Default'],
  ])('%s', (text, expected) => {
    expect(text).toBe(expected);
  });
});

describe('recent keys', () => {
  it('keeps the ten newest, newest first, repeats included', () => {
    let recent: string[] = [];
    for (const k of ['a', 'b', 'c', 'd', 'e', 'f', 'f', 'g', ' ', 'shift', 'h']) recent = pushRecent(recent, k);
    expect(recent).toEqual(['h', 'shift', ' ', 'g', 'f', 'f', 'e', 'd', 'c', 'b']);
  });

  it.each<[string, string]>([
    [' ', '␣'],
    ['shift', 'shift'],
    ['a', 'a'],
  ])('chip for %j reads %j', (key, text) => {
    expect(chipText(key)).toBe(text);
  });
});
