import { describe, expect, test } from 'vitest';
import { DEAD, LAYOUT_IDS, emulate, keyForChar, layoutById, layoutOnShape, typable, type Layout, type LayoutId } from './index';

const layout = (id: LayoutId): Layout => layoutById(id)!;
const plain = { shift: false, capsLock: false };
const shift = { shift: true, capsLock: false };
const caps = { shift: false, capsLock: true };
const shiftCaps = { shift: true, capsLock: true };

describe('emulate', () => {
  // Caps Lock changes letters only; Shift with Caps Lock gives the lower case.
  test.each([
    ['us', 'KeyQ', plain, 'q'],
    ['us', 'KeyQ', shift, 'Q'],
    ['us', 'KeyQ', caps, 'Q'],
    ['us', 'KeyQ', shiftCaps, 'q'],
    ['us', 'Digit1', caps, '1'],
    ['us', 'Digit1', shiftCaps, '!'],
    ['us', 'Semicolon', caps, ';'],
    ['dvorak', 'KeyQ', plain, "'"],
    ['dvorak', 'KeyQ', caps, "'"],
    ['dvorak', 'KeyJ', plain, 'h'],
    ['dvorak', 'KeyJ', caps, 'H'],
    ['dvorak', 'KeyJ', shiftCaps, 'h'],
    ['colemak', 'KeyJ', shift, 'N'],
    ['colemak-dh', 'KeyH', plain, 'm'],
    ['workman', 'KeyH', plain, 'y'],
    ['de', 'KeyY', caps, 'Z'],
    ['de', 'Semicolon', caps, 'Ö'],
    ['de', 'Semicolon', shiftCaps, 'ö'],
    ['de', 'Minus', caps, 'ß'],
    ['de', 'KeyQ', { shift: false, capsLock: false, altGr: true }, '@'],
    ['de', 'KeyQ', { shift: true, capsLock: false, altGr: true }, 'Ω'],
    ['de', 'Equal', plain, DEAD],
    ['fr', 'Digit2', plain, 'é'],
    ['fr', 'Digit2', caps, 'é'],
    ['fr', 'Digit2', shift, '2'],
    ['fr', 'Digit0', { shift: false, capsLock: false, altGr: true }, '@'],
    ['fr', 'KeyQ', caps, 'A'],
    ['es', 'Semicolon', caps, 'Ñ'],
    ['es', 'Quote', plain, DEAD],
    ['es', 'Space', shiftCaps, ' '],
    ['uk', 'Quote', shift, '@'],
    ['it', 'Minus', shift, '?'],
    ['it', 'BracketLeft', shift, 'é'],
    ['it', 'Quote', { shift: false, capsLock: false, altGr: true }, '#'],
    // AltGr on a key without AltGr characters types the key's own.
    ['us', 'KeyA', { shift: true, capsLock: false, altGr: true }, 'A'],
  ] as const)('%s %s with %o types %s', (id, code, mods, char) => {
    expect(emulate(layout(id), code, mods)).toBe(char);
  });

  test.each(LAYOUT_IDS)('%s passes modifiers, named keys and unknown codes through', (id) => {
    for (const code of ['ShiftLeft', 'ShiftRight', 'ControlLeft', 'AltLeft', 'AltRight', 'MetaLeft', 'CapsLock', 'Enter', 'Tab', 'Backspace', 'Escape', 'ArrowLeft', 'F1', 'Numpad1', '', 'KeyÄ', 'toString', '__proto__']) {
      expect(emulate(layout(id), code, shift), code).toBeNull();
    }
  });
});

describe('keyForChar', () => {
  test.each(LAYOUT_IDS)('%s: every character a key types is found again, and typing it gives it back', (id) => {
    for (const l of new Set([layout(id), layoutOnShape(layout(id), 'iso'), layoutOnShape(layout(id), 'ansi')])) {
      const onIso = (l.shape ?? l.defaultShape) === 'iso';
      const keys = Object.entries(l.keys).filter(([code]) => onIso || code !== 'IntlBackslash').map(([, k]) => k);
      const chars = new Set(keys.flatMap((k) => [k.base, k.shift, k.altgr ?? '', k.altgrShift ?? ''].filter((c) => c !== '')));
      expect(chars.size).toBeGreaterThan(45);
      for (const c of chars) {
        const stroke = keyForChar(l, c);
        expect(stroke, c).not.toBeNull();
        expect(emulate(l, stroke!.code, { shift: stroke!.shift, capsLock: false, altGr: stroke!.altgr }), c).toBe(c);
        expect(typable(l, c)).toBe(true);
      }
    }
  });

  test.each([
    ['us', 'a', { code: 'KeyA', shift: false, altgr: false }],
    ['us', '<', { code: 'Comma', shift: true, altgr: false }],
    ['dvorak', 'h', { code: 'KeyJ', shift: false, altgr: false }],
    ['colemak', '-', { code: 'Minus', shift: false, altgr: false }],
    ['colemak-dh', 'z', { code: 'KeyB', shift: false, altgr: false }],
    ['de', '@', { code: 'KeyQ', shift: false, altgr: true }],
    ['de', '<', { code: 'IntlBackslash', shift: false, altgr: false }],
    ['fr', 'A', { code: 'KeyQ', shift: true, altgr: false }],
    ['fr', '1', { code: 'Digit1', shift: true, altgr: false }],
    ['it', 'é', { code: 'BracketLeft', shift: true, altgr: false }],
  ] as const)('%s types %s with the fewest modifiers', (id, char, stroke) => {
    expect(keyForChar(layout(id), char)).toEqual(stroke);
  });

  test('the ISO key counts only on an ISO keyboard', () => {
    expect(keyForChar(layoutOnShape(layout('colemak-dh'), 'iso'), 'z')?.code).toBe('IntlBackslash');
    expect(keyForChar(layout('us'), '¦')).toBeNull();
    expect(keyForChar(layoutOnShape(layout('us'), 'iso'), '¦')).toEqual({ code: 'IntlBackslash', shift: true, altgr: true });
    expect(keyForChar(layoutOnShape(layout('de'), 'ansi'), '<')).toBeNull();
    expect(layoutOnShape(layout('us'), 'iso')).toBe(layoutOnShape(layout('us'), 'iso'));
  });

  test.each([
    ['us', 'é'],
    ['us', '€'],
    ['de', '´'],
    ['es', '´'],
    ['us', ''],
    ['us', 'ab'],
    ['us', 'Dead'],
  ])('%s cannot type %j with one key', (id, char) => {
    expect(keyForChar(layout(id as LayoutId), char)).toBeNull();
    expect(typable(layout(id as LayoutId), char)).toBe(false);
  });
});

describe('layoutById', () => {
  test.each([['us'], ['colemak-dh'], ['es']])('finds %s', (id) => {
    expect(layoutById(id)?.id).toBe(id);
  });
  test.each([[''], ['US'], ['qwerty'], ['toString'], ['__proto__']])('gives null for %j', (id) => {
    expect(layoutById(id)).toBeNull();
  });
  test('names and shapes', () => {
    expect(LAYOUT_IDS.map((id) => [id, layout(id).name, layout(id).defaultShape])).toEqual([
      ['us', 'US QWERTY', 'ansi'],
      ['uk', 'UK QWERTY', 'iso'],
      ['dvorak', 'Dvorak', 'ansi'],
      ['colemak', 'Colemak', 'ansi'],
      ['colemak-dh', 'Colemak-DH', 'ansi'],
      ['workman', 'Workman', 'ansi'],
      ['de', 'German QWERTZ', 'iso'],
      ['fr', 'French AZERTY', 'iso'],
      ['es', 'Spanish', 'iso'],
      ['it', 'Italian', 'iso'],
    ]);
  });
});
