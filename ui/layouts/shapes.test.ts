import { describe, expect, test } from 'vitest';
import { LAYOUT_IDS, layoutById, layoutOnShape, shapeRows, type ShapeId } from './index';

const SHAPES: readonly ShapeId[] = ['ansi', 'iso'];
const width = (row: readonly { width: number }[]) => row.reduce((sum, k) => sum + k.width, 0);

describe.each(SHAPES)('%s shape', (shape) => {
  const rows = shapeRows(shape, 'us');
  const codes = rows.flat().map((k) => k.code);

  test('five rows of 15 units, the ISO Enter taking 1.25 of the home row beside Backslash', () => {
    expect(rows).toHaveLength(5);
    const widths = rows.map(width);
    expect(widths).toEqual(shape === 'ansi' ? [15, 15, 15, 15, 15] : [15, 15, 13.75, 15, 15]);
    expect(new Set(codes).size).toBe(codes.length);
    for (const code of ['Backspace', 'Tab', 'CapsLock', 'Enter', 'ShiftLeft', 'ShiftRight', 'ControlLeft', 'MetaLeft', 'AltLeft', 'Space', 'AltRight']) {
      expect(codes).toContain(code);
    }
  });

  test('the ISO key, Backslash and Enter sit where the shape puts them', () => {
    const at = (code: string) => rows.findIndex((row) => row.some((k) => k.code === code));
    const enter = rows.flat().find((k) => k.code === 'Enter')!;
    if (shape === 'iso') {
      expect([at('IntlBackslash'), at('Backslash'), at('Enter'), enter.tall]).toEqual([3, 2, 1, true]);
      expect(rows[3]![0]).toMatchObject({ code: 'ShiftLeft', width: 1.25 });
      expect(rows[2]!.at(-1)!.code).toBe('Backslash');
    } else {
      expect([at('IntlBackslash'), at('Backslash'), at('Enter'), enter.tall]).toEqual([-1, 1, 2, undefined]);
      expect(rows[3]![0]).toMatchObject({ code: 'ShiftLeft', width: 2.25 });
    }
  });

  test('eight home keys, the bumps on F and J', () => {
    const keys = rows.flat();
    expect(keys.filter((k) => k.home).map((k) => `${k.code}:${k.finger}`)).toEqual([
      'KeyA:lp', 'KeyS:lr', 'KeyD:lm', 'KeyF:li', 'KeyJ:ri', 'KeyK:rm', 'KeyL:rr', 'Semicolon:rp',
    ]);
    expect(keys.filter((k) => k.homing).map((k) => k.code)).toEqual(['KeyF', 'KeyJ']);
    expect(keys.find((k) => k.code === 'Space')!.finger).toBe('th');
  });

  test.each(LAYOUT_IDS)('every key of %s that types a character is on the keyboard', (id) => {
    const l = layoutOnShape(layoutById(id)!, shape);
    const missing = Object.keys(l.keys).filter((code) => !codes.includes(code));
    expect(missing).toEqual(shape === 'ansi' && 'IntlBackslash' in l.keys ? ['IntlBackslash'] : []);
  });
});

describe('fingers', () => {
  test('the left bottom row is angled on Colemak-DH only', () => {
    const fingers = (shape: ShapeId, id: 'us' | 'colemak-dh') =>
      shapeRows(shape, id)[3]!.filter((k) => /^Key[ZXCVB]$|^IntlBackslash$/.test(k.code)).map((k) => k.finger).join(' ');
    expect(fingers('ansi', 'us')).toBe('lp lr lm li li');
    expect(fingers('iso', 'us')).toBe('lp lp lr lm li li');
    expect(fingers('ansi', 'colemak-dh')).toBe('lr lm li li li');
    expect(fingers('iso', 'colemak-dh')).toBe('lp lr lm li li li');
    expect(shapeRows('iso', 'dvorak')).toBe(shapeRows('iso', 'us'));
  });

  test('each index finger takes two columns, the pinkies the edges', () => {
    const top = shapeRows('ansi', 'us')[1]!.map((k) => k.finger).join(' ');
    expect(top).toBe('lp lp lr lm li li ri ri rm rr rp rp rp rp');
  });
});
