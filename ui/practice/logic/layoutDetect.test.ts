import { describe, expect, it } from 'vitest';
import { allLayouts, candidates, createMismatchWatch, detectLayout, nextProbe, type KeyPair } from './layoutDetect';
import { layoutById, LAYOUT_IDS, type Layout, type LayoutId } from './layoutApi';
import { typedKey } from './typedKey';

const layout = (id: LayoutId): Layout => layoutById(id)!;

/** The Detect dialog's loop, with a typist whose system has `system`: press each key asked for. */
function detectBy(system: Layout): { found: LayoutId[]; presses: number } {
  const pairs: KeyPair[] = [];
  let left = allLayouts();
  for (let probe = nextProbe(left, new Set()); probe !== null; probe = nextProbe(left, new Set(pairs.map((p) => p.code)))) {
    pairs.push({ code: probe, key: system.keys[probe]!.base });
    left = candidates(allLayouts(), pairs);
  }
  return { found: left.map((l) => l.id), presses: pairs.length };
}

describe('detecting the system layout', () => {
  // The fewest presses that tell each layout from all the others: one key (Semicolon) for those
  // with a letter of their own there, a second only where two layouts share it. A new layout that
  // made another one need more keys, or left two of them alike, fails here.
  const PRESSES: Readonly<Record<LayoutId, number>> = {
    us: 2, uk: 2, dvorak: 1, colemak: 2, 'colemak-dh': 2, workman: 1, de: 1, fr: 1, es: 1, it: 1,
  };

  it.each(LAYOUT_IDS.map((id) => [id, PRESSES[id]] as const))('Detect finds %s alone from the keys it asks for, in %i presses', (id, expected) => {
    const { found, presses } = detectBy(layout(id));
    expect(found).toEqual([id]);
    expect(presses).toBe(expected);
  });

  it('from typed pairs: German from z at Y, with a slip forgiven; nothing from nonsense', () => {
    const de: KeyPair[] = [
      { code: 'KeyY', key: 'z' },
      { code: 'KeyZ', key: 'y' },
      { code: 'Semicolon', key: 'ö' },
      { code: 'KeyA', key: 'a' },
      { code: 'KeyQ', key: 'w' }, // a slip
    ];
    expect(detectLayout(allLayouts(), de)).toBe('de');
    expect(detectLayout(allLayouts(), [{ code: 'KeyA', key: 'ж' }, { code: 'KeyS', key: 'ы' }])).toBeNull();
    expect(detectLayout(allLayouts(), [{ code: '', key: 'a' }])).toBeNull();
  });
});

describe('watching for another system layout', () => {
  const press = (code: string, key: string) => ({ code, key });
  const german = [press('KeyY', 'z'), press('KeyZ', 'y'), press('Semicolon', 'ö'), press('Quote', 'ä'), press('BracketLeft', 'ü')];

  it('offers German after four of five letters the chosen US layout has elsewhere, once', () => {
    const watch = createMismatchWatch(layout('us'), allLayouts());
    const offers = german.map((p) => watch.press(p));
    expect(offers.slice(0, 3)).toEqual([null, null, null]);
    expect(offers[3]).toEqual({ detected: 'de' });
    expect(watch.press(press('KeyY', 'z'))).toBeNull();
  });

  it('stays quiet for typing that fits, however wrong, and for keys without letters', () => {
    const watch = createMismatchWatch(layout('de'), allLayouts());
    for (const p of [...german, press('KeyA', 's'), press('Digit1', '!'), press('Enter', 'Enter'), press('', 'q'), ...german]) {
      expect(watch.press(p)).toBeNull();
    }
  });
});

describe('emulated input', () => {
  const facts = (code: string, key: string, mods: Partial<{ shiftKey: boolean; ctrlKey: boolean; altKey: boolean; metaKey: boolean; capsLock: boolean }> = {}) => ({
    code,
    key,
    shiftKey: false,
    ctrlKey: false,
    altKey: false,
    metaKey: false,
    capsLock: false,
    ...mods,
  });

  it.each([
    ['the key at F types U on Dvorak', facts('KeyF', 'f'), true, 'u'],
    ['with Shift', facts('KeyF', 'F', { shiftKey: true }), true, 'U'],
    ['with Caps Lock', facts('KeyF', 'f', { capsLock: true }), true, 'U'],
    ['Shift and a symbol key', facts('KeyQ', 'Q', { shiftKey: true }), true, '"'],
    ['a shortcut passes through', facts('KeyF', 'f', { ctrlKey: true }), true, 'f'],
    ['Alt passes through', facts('KeyF', 'f', { altKey: true }), true, 'f'],
    ['a key without a character passes through', facts('Enter', 'Enter'), true, 'Enter'],
    ['a press that names no key passes through', facts('', 'x'), true, 'x'],
    ['without emulation the system is trusted', facts('KeyF', 'f'), false, 'f'],
  ])('%s', (_what, e, emulating, expected) => {
    expect(typedKey(e, layout('dvorak'), emulating)).toBe(expected);
  });
});
