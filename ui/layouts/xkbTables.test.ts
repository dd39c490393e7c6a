// The committed key tables are what the generator makes from the installed xkb-data: a table
// edited by hand, or an xkb-data that changed, fails here. Regenerate with
//   npx jiti scripts/xkbLayouts.ts
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, test } from 'vitest';
import { GENERATED_PATH, generateLayouts, keysymTable, readSymbols, renderLayoutsModule } from '../scripts/xkbLayouts';
import { layoutById, layoutOnShape } from './index';

describe('generated key tables', () => {
  test('match a fresh run of the generator over xkb-data', () => {
    expect(readFileSync(GENERATED_PATH, 'utf8')).toBe(renderLayoutsModule(generateLayouts()));
  });

  test('symbols follow includes, later keys replacing only the levels they give', () => {
    const dir = mkdtempSync(join(tmpdir(), 'xkb-'));
    try {
      writeFileSync(
        join(dir, 'base'),
        [
          'default partial alphanumeric_keys',
          'xkb_symbols "basic" {',
          '    key <AD01> { [ q, Q, at, Greek_OMEGA ] };',
          '    key <AC01> { [ a, A ] }; // a comment with { braces }',
          '};',
          'partial xkb_symbols "other" { key <AD01> { [ x, X ] }; };',
        ].join('\n'),
      );
      writeFileSync(
        join(dir, 'mine'),
        [
          'xkb_symbols "variant" {',
          '    include "base"',
          '    name[Group1]= "Mine";',
          '    key <AD01> { [ w, W ] };',
          '    key <AE11> { type[Group1]="FOUR_LEVEL_PLUS_LOCK", symbols[Group1]= [ ssharp, question, backslash ] };',
          '    key <AC01> { [ NoSymbol, NoSymbol, dead_acute ] };',
          '    include "level3(ralt_switch)"',
          '};',
        ].join('\n'),
      );
      writeFileSync(join(dir, 'level3'), 'xkb_symbols "ralt_switch" { key <RALT> { type[Group1]="ONE_LEVEL", symbols[Group1] = [ ISO_Level3_Shift ] }; };');
      expect(Object.fromEntries(readSymbols(dir, 'mine(variant)'))).toEqual({
        AD01: ['w', 'W', 'at', 'Greek_OMEGA'],
        AC01: ['a', 'A', 'dead_acute'],
        AE11: ['ssharp', 'question', 'backslash'],
        RALT: ['ISO_Level3_Shift'],
      });
      expect(() => readSymbols(dir, 'mine(absent)')).toThrow(/no symbols mine\(absent\)/);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  test('keysym names resolve through their Unicode comments, the first definition winning', () => {
    const table = keysymTable(
      [
        '#define XK_eacute 0x00e9  /* U+00E9 LATIN SMALL LETTER E WITH ACUTE */',
        '#define XK_emdash 0x0aa9  /* U+2014 EM DASH */',
        '#define XK_dead_acute 0xfe51',
        '#define XK_ssharp 0x00df  /* U+00DF LATIN SMALL LETTER SHARP S */',
        '#define XK_ssharp 0x00e0  /* U+00E0 deprecated duplicate */',
      ].join('\n'),
    );
    expect([...table]).toEqual([['eacute', 'é'], ['emdash', '—'], ['ssharp', 'ß']]);
  });

  // Keys whose characters tell the layouts apart, as printed on their keyboards.
  test.each([
    ['us', 'KeyQ', 'q', 'Q'],
    ['us', 'Quote', "'", '"'],
    ['uk', 'Digit2', '2', '"'],
    ['uk', 'Quote', "'", '@'],
    ['uk', 'Backslash', '#', '~'],
    ['uk', 'IntlBackslash', '\\', '|'],
    ['dvorak', 'KeyQ', "'", '"'],
    ['dvorak', 'KeyS', 'o', 'O'],
    ['dvorak', 'Minus', '[', '{'],
    ['colemak', 'KeyK', 'e', 'E'],
    ['colemak', 'Semicolon', 'o', 'O'],
    ['colemak-dh', 'KeyD', 's', 'S'],
    ['colemak-dh', 'KeyG', 'g', 'G'],
    ['colemak-dh', 'KeyB', 'z', 'Z'],
    ['workman', 'KeyD', 'h', 'H'],
    ['workman', 'KeyE', 'r', 'R'],
    ['de', 'KeyY', 'z', 'Z'],
    ['de', 'KeyZ', 'y', 'Y'],
    ['de', 'Semicolon', 'ö', 'Ö'],
    ['de', 'Minus', 'ß', '?'],
    ['de', 'Slash', '-', '_'],
    ['fr', 'KeyQ', 'a', 'A'],
    ['fr', 'KeyA', 'q', 'Q'],
    ['fr', 'Digit2', 'é', '2'],
    ['fr', 'KeyM', ',', '?'],
    ['es', 'Semicolon', 'ñ', 'Ñ'],
    ['es', 'Minus', "'", '?'],
    ['es', 'Space', ' ', ' '],
    ['it', 'BracketLeft', 'è', 'é'],
    ['it', 'Semicolon', 'ò', 'ç'],
    ['it', 'Quote', 'à', '°'],
    ['it', 'Backslash', 'ù', '§'],
    ['it', 'Equal', 'ì', '^'],
    ['it', 'Minus', "'", '?'],
    ['it', 'Backquote', '\\', '|'],
  ])('%s %s types %s and %s', (id, code, base, shift) => {
    const key = layoutById(id)!.keys[code]!;
    expect([key.base, key.shift]).toEqual([base, shift]);
  });

  test.each([
    ['de', 'AltRight+Q', 'KeyQ', 'altgr', '@'],
    ['de', 'AltGr+E', 'KeyE', 'altgr', '€'],
    ['es', 'AltGr+2', 'Digit2', 'altgr', '@'],
    ['fr', 'AltGr+0', 'Digit0', 'altgr', '@'],
    ['uk', 'AltGr+4', 'Digit4', 'altgr', '€'],
    ['it', 'AltGr+ò', 'Semicolon', 'altgr', '@'],
    ['it', 'AltGr+à', 'Quote', 'altgr', '#'],
  ] as const)('%s: %s types %s', (id, _label, code, level, char) => {
    expect(layoutById(id)!.keys[code]![level]).toBe(char);
  });

  test.each([
    ['de', 'Backquote', 'base', 'dead_circumflex'],
    ['de', 'Equal', 'base', 'dead_acute'],
    ['fr', 'BracketLeft', 'base', 'dead_circumflex'],
    ['fr', 'BracketLeft', 'shift', 'dead_diaeresis'],
    ['es', 'Quote', 'base', 'dead_acute'],
    ['es', 'BracketLeft', 'shift', 'dead_circumflex'],
  ] as const)('%s %s is a dead key at level %s (%s), typing nothing', (id, code, level, sym) => {
    const key = layoutById(id)!.keys[code]!;
    expect(key.dead?.[level]).toBe(sym);
    expect(key[level]).toBe('');
  });

  test('Colemak-DH puts Z on the ISO key and the backslash at B on an ISO keyboard', () => {
    const dh = layoutById('colemak-dh')!;
    const iso = layoutOnShape(dh, 'iso');
    expect([iso.keys['IntlBackslash']!.base, iso.keys['KeyB']!.base]).toEqual(['z', '\\']);
    expect(dh.keys['KeyB']!.base).toBe('z');
    expect(layoutOnShape(dh, 'ansi')).toBe(dh);
    expect(layoutOnShape(layoutById('us')!, 'iso').keys).toBe(layoutById('us')!.keys);
  });

  test('keys that type no character are left out (Colemak and Workman put Backspace on Caps Lock)', () => {
    expect(layoutById('colemak')!.keys['CapsLock']).toBeUndefined();
    expect(layoutById('workman')!.keys['CapsLock']).toBeUndefined();
  });
});
