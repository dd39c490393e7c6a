import { describe, expect, it } from 'vitest';
import { allLayouts, candidates, createMismatchWatch, detectLayout, detectStep, fits, nextProbe, type KeyPair } from './layoutDetect';
import { DEAD, layoutById, LAYOUT_IDS, type Layout, type LayoutId } from './layoutApi';
import { typedKey } from './typedKey';

const layout = (id: LayoutId): Layout => layoutById(id)!;

/** The Detect dialog's loop, with a typist whose system has `system`: press each key asked for. */
function detectBy(system: Layout): { found: LayoutId[]; presses: number } {
  const pairs: KeyPair[] = [];
  let left = allLayouts();
  for (let probe = nextProbe(left, new Set()); probe !== null; probe = nextProbe(left, new Set(pairs.map((p) => p.code)))) {
    const k = system.keys[probe]!;
    pairs.push({ code: probe, key: k.dead?.base !== undefined ? DEAD : k.base });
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

describe('dead keys in Detect', () => {
  const dead = (code: string): KeyPair => ({ code, key: DEAD });

  it.each<[string, LayoutId, KeyPair, boolean, boolean?]>([
    ['German has a dead key left of Backspace', 'de', dead('Equal'), true],
    ['US has none there', 'us', dead('Equal'), false],
    ['French: the key right of P, with or without Shift', 'fr', dead('BracketLeft'), true],
    ['Spanish: the same key', 'es', dead('BracketLeft'), true],
    ['German types ü there', 'de', dead('BracketLeft'), false],
    ['a dead key at a letter fits no layout', 'es', dead('KeyA'), false],
    ['a key the layout lacks says nothing against it', 'us', dead('IntlRo'), true],
    ['é at E right after a dead key: the accent was the dead key\'s', 'us', { code: 'KeyE', key: 'é' }, true, true],
    ['é at E otherwise is not what US types there', 'us', { code: 'KeyE', key: 'é' }, false, false],
  ])('%s', (_what, id, pair, expected, afterDead) => {
    expect(fits(layout(id), pair, afterDead)).toBe(expected);
  });

  const step = (pairs: KeyPair[]) => {
    const s = detectStep(allLayouts(), pairs);
    return s.kind === 'ask' ? `ask ${s.probe}` : s.kind === 'found' ? `found ${s.layout.id}` : 'none';
  };

  it.each<[string, KeyPair[], string]>([
    ['nothing pressed yet: the first key', [], `ask ${nextProbe(allLayouts(), new Set())}`],
    // Portuguese and Swiss keyboards have dead keys where no layout offered has one.
    ['a dead key where no offered layout has one: none of them', [dead('Semicolon')], 'none'],
    ['a dead key at the Backspace row: German alone has one there', [dead('Equal')], 'found de'],
    ['French or Spanish: another key tells them apart', [dead('BracketLeft')], `ask ${nextProbe([layout('fr'), layout('es')], new Set(['BracketLeft']))}`],
    ['then the key after it, combined by the system, still counts for its letter', [dead('BracketLeft'), { code: 'KeyQ', key: 'â' }], 'found fr'],
    ['ordinary keys that fit no layout: none', [{ code: 'KeyA', key: 'ж' }], 'none'],
  ])('%s', (_what, pairs, expected) => {
    expect(step(pairs)).toBe(expected);
  });

  it('weighs a dead key when guessing from many presses too', () => {
    const spanish: KeyPair[] = [dead('Quote'), dead('BracketLeft'), { code: 'Semicolon', key: 'ñ' }];
    expect(detectLayout(allLayouts(), spanish)).toBe('es');
    expect(candidates(allLayouts(), [dead('Quote')]).map((l) => l.id)).toEqual(['es']);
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
