// Build step: the key tables of ui/layouts/generated/xkbTables.ts, read from the X keyboard
// database (Debian's xkb-data) and the keysym names of X11's keysymdef.h (x11proto-dev). Run
//   npx jiti scripts/xkbLayouts.ts
// after either changes; layouts/xkbTables.test.ts regenerates and compares, so the committed table
// is never edited by hand.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const XKB_SYMBOLS_DIR = '/usr/share/X11/xkb/symbols';
export const KEYSYMDEF = '/usr/include/X11/keysymdef.h';

const LEVELS = ['base', 'shift', 'altgr', 'altgrShift'] as const;
type Level = (typeof LEVELS)[number];

/** One key's keysym names by level; undefined where the files give none (NoSymbol). */
type KeySyms = (string | undefined)[];

interface Source {
  readonly id: string;
  /** The xkb layout(variant) for each shape whose table differs; `default` is the layout's own. */
  readonly symbols: string;
  readonly isoSymbols?: string;
}

/** Every layout with its xkb symbols; the ISO table only where the database has its own variant. */
export const SOURCES: readonly Source[] = [
  { id: 'us', symbols: 'us(basic)' },
  { id: 'uk', symbols: 'gb(basic)' },
  { id: 'dvorak', symbols: 'us(dvorak)' },
  { id: 'colemak', symbols: 'us(colemak)' },
  { id: 'colemak-dh', symbols: 'us(colemak_dh)', isoSymbols: 'us(colemak_dh_iso)' },
  { id: 'workman', symbols: 'us(workman)' },
  { id: 'de', symbols: 'de(basic)' },
  { id: 'fr', symbols: 'fr(basic)' },
  { id: 'es', symbols: 'es(basic)' },
  { id: 'it', symbols: 'it(basic)' },
];

// xkb names of the typing keys that are not letters or digits, with their KeyboardEvent.code.
// Letters and digits get their code from what the plain US layout types on them (KeyA, Digit1).
const NAMED_CODES: Readonly<Record<string, string>> = {
  TLDE: 'Backquote',
  AE11: 'Minus',
  AE12: 'Equal',
  AD11: 'BracketLeft',
  AD12: 'BracketRight',
  BKSL: 'Backslash',
  AC10: 'Semicolon',
  AC11: 'Quote',
  AB08: 'Comma',
  AB09: 'Period',
  AB10: 'Slash',
  LSGT: 'IntlBackslash',
  SPCE: 'Space',
};
const LETTER_AND_DIGIT_KEYS = /^A[EDCB]\d\d$/;

/** Reads `file(variant)` blocks of the symbols folder. */
class SymbolsDb {
  private readonly files = new Map<string, string>();
  constructor(private readonly dir: string) {}

  block(ref: string): string {
    const m = /^([\w-]+)(?:\(([\w-]+)\))?$/.exec(ref);
    if (!m) throw new Error(`xkb: bad reference ${ref}`);
    const file = m[1]!;
    let text = this.files.get(file);
    if (text === undefined) {
      text = readFileSync(join(this.dir, file), 'utf8').replace(/\/\/.*$/gm, '');
      this.files.set(file, text);
    }
    const re = /((?:\w+\s+)*)xkb_symbols\s+"([^"]+)"\s*\{/g;
    let found: { start: number } | null = null;
    for (let hit = re.exec(text); hit; hit = re.exec(text)) {
      const isDefault = /\bdefault\b/.test(hit[1] ?? '');
      if (m[2] === undefined ? isDefault : hit[2] === m[2]) {
        found = { start: hit.index + hit[0].length };
        break;
      }
    }
    if (!found) throw new Error(`xkb: no symbols ${ref}`);
    let depth = 1;
    let i = found.start;
    for (; i < text.length && depth > 0; i++) {
      if (text[i] === '{') depth++;
      else if (text[i] === '}') depth--;
    }
    return text.slice(found.start, i - 1);
  }
}

/** The keys a symbols block defines, after its includes, later statements overriding earlier ones level by level. */
function resolve(db: SymbolsDb, ref: string, into: Map<string, KeySyms>, depth = 0): void {
  if (depth > 10) throw new Error(`xkb: include loop at ${ref}`);
  const body = db.block(ref);
  const stmt = /include\s+"([^"]+)"|key\s+<(\w+)>\s*\{([^}]*)\}/g;
  for (let s = stmt.exec(body); s; s = stmt.exec(body)) {
    if (s[1] !== undefined) {
      for (const part of s[1].split('+')) resolve(db, part.replace(/^\|/, ''), into, depth + 1);
      continue;
    }
    const name = s[2]!;
    // "type[Group1]=..." and "symbols[Group1]=" name groups with brackets of their own.
    const list = /\[([^\]]*)\]/.exec(s[3]!.replace(/\w+\[Group\d\]/g, ''));
    if (!list) continue;
    const syms = list[1]!.split(',').map((t) => t.trim());
    const old = into.get(name) ?? [];
    const merged: KeySyms = [];
    for (let l = 0; l < Math.max(old.length, syms.length); l++) {
      const n = syms[l];
      merged.push(n !== undefined && n !== '' && n !== 'NoSymbol' ? n : old[l]);
    }
    into.set(name, merged);
  }
}

/** The keysym names by level of every key `ref` ("file(variant)") defines in the symbols folder `dir`. */
export function readSymbols(dir: string, ref: string): Map<string, KeySyms> {
  const keys = new Map<string, KeySyms>();
  resolve(new SymbolsDb(dir), ref, keys);
  return keys;
}

/** keysym name -> Unicode text, from the U+ comments of keysymdef.h, plus the Unicode keysyms themselves. */
export function keysymTable(keysymdef: string): ReadonlyMap<string, string> {
  const table = new Map<string, string>();
  for (const m of keysymdef.matchAll(/^#define XK_(\w+)\s+0x[0-9a-f]+\s*\/\*[ (]*U\+([0-9A-F]{4,6})\b/gm)) {
    if (!table.has(m[1]!)) table.set(m[1]!, String.fromCodePoint(Number.parseInt(m[2]!, 16)));
  }
  return table;
}

function symbolChar(sym: string, keysyms: ReadonlyMap<string, string>): string | null {
  const named = keysyms.get(sym);
  if (named !== undefined) return named;
  const uni = /^U([0-9A-Fa-f]{4,6})$/.exec(sym) ?? /^0x100([0-9A-Fa-f]{4,5})$/.exec(sym);
  if (uni) return String.fromCodePoint(Number.parseInt(uni[1]!, 16));
  if (/^\d$/.test(sym)) return sym;
  return null;
}

export interface GeneratedKey {
  base: string;
  shift: string;
  altgr?: string;
  altgrShift?: string;
  dead?: Partial<Record<Level, string>>;
}

export interface GeneratedLayout {
  readonly id: string;
  readonly xkbName: string;
  readonly keys: Record<string, GeneratedKey>;
  readonly isoKeys?: Record<string, GeneratedKey>;
}

function codesFromUs(db: SymbolsDb, keysyms: ReadonlyMap<string, string>): Map<string, string> {
  const us = new Map<string, KeySyms>();
  resolve(db, 'us(basic)', us);
  const codes = new Map<string, string>(Object.entries(NAMED_CODES));
  for (const [name, syms] of us) {
    if (!LETTER_AND_DIGIT_KEYS.test(name) || codes.has(name)) continue;
    const c = symbolChar(syms[0] ?? '', keysyms) ?? '';
    if (/^[a-z]$/.test(c)) codes.set(name, `Key${c.toUpperCase()}`);
    else if (/^\d$/.test(c)) codes.set(name, `Digit${c}`);
  }
  return codes;
}

function table(
  db: SymbolsDb,
  ref: string,
  codes: ReadonlyMap<string, string>,
  keysyms: ReadonlyMap<string, string>,
): Record<string, GeneratedKey> {
  // The keys every PC keyboard adds under a layout (Space, the ISO key), then the layout's own.
  const resolved = new Map<string, KeySyms>();
  resolve(db, 'pc(pc105)', resolved);
  resolve(db, ref, resolved);
  const out: Record<string, GeneratedKey> = {};
  for (const [name, code] of [...codes].sort((a, b) => (a[1] < b[1] ? -1 : a[1] > b[1] ? 1 : 0))) {
    const syms = resolved.get(name);
    if (!syms) continue;
    const key: Partial<Record<Level, string>> = {};
    const dead: Partial<Record<Level, string>> = {};
    LEVELS.forEach((level, l) => {
      const sym = syms[l];
      if (sym === undefined) return;
      if (sym.startsWith('dead_')) {
        key[level] = '';
        dead[level] = sym;
        return;
      }
      const c = symbolChar(sym, keysyms);
      if (c !== null) key[level] = c;
    });
    // A key that types nothing here (Colemak's Caps Lock as Backspace) is left to its own name.
    if (key.base === undefined) continue;
    // A one-level key (Space) types the same with Shift, as xkb's ONE_LEVEL type does.
    const entry: GeneratedKey = { base: key.base, shift: key.shift ?? key.base };
    if (key.altgr !== undefined) entry.altgr = key.altgr;
    if (key.altgrShift !== undefined) entry.altgrShift = key.altgrShift;
    if (Object.keys(dead).length > 0) entry.dead = dead;
    out[code] = entry;
  }
  return out;
}

export function generateLayouts(dir = XKB_SYMBOLS_DIR, keysymdefPath = KEYSYMDEF): GeneratedLayout[] {
  const db = new SymbolsDb(dir);
  const keysyms = keysymTable(readFileSync(keysymdefPath, 'utf8'));
  const codes = codesFromUs(db, keysyms);
  return SOURCES.map((src) => {
    const keys = table(db, src.symbols, codes, keysyms);
    const iso = src.isoSymbols === undefined ? undefined : table(db, src.isoSymbols, codes, keysyms);
    return iso === undefined
      ? { id: src.id, xkbName: src.symbols, keys }
      : { id: src.id, xkbName: src.symbols, keys, isoKeys: iso };
  });
}

/**
 * The module text of ui/layouts/generated/xkbTables.ts, kept small for the main script: the codes
 * once, then per layout one row per code of its levels' characters, a dead key by its keysym name.
 */
export function renderLayoutsModule(layouts: readonly GeneratedLayout[]): string {
  const codes = [...new Set(layouts.flatMap((l) => [...Object.keys(l.keys), ...Object.keys(l.isoKeys ?? {})]))].sort();
  const row = (k: GeneratedKey | undefined) => {
    if (k === undefined) return 'null';
    const levels = LEVELS.map((level) => k.dead?.[level] ?? k[level] ?? null);
    while (levels.at(-1) === null) levels.pop();
    return JSON.stringify(levels);
  };
  const rows = (keys: Record<string, GeneratedKey>) => `[${codes.map((code) => row(keys[code])).join(',')}]`;
  const lines = [
    '// Generated by ui/scripts/xkbLayouts.ts from xkb-data and keysymdef.h: do not edit by hand.',
    "import type { LayoutId } from '../types';",
    '',
    '/** A key\'s characters by level (plain, Shift, AltGr, Shift+AltGr), null for none; a dead key by its keysym name. */',
    'export type XkbKey = readonly (string | null)[] | null;',
    '',
    'export interface XkbTable {',
    '  readonly xkbName: string;',
    '  /** One row per code of XKB_CODES; null where the layout types nothing. */',
    '  readonly keys: readonly XkbKey[];',
    '  readonly isoKeys?: readonly XkbKey[];',
    '}',
    '',
    `export const XKB_CODES: readonly string[] = ${JSON.stringify(codes)};`,
    '',
    'export const XKB_TABLES: Readonly<Record<LayoutId, XkbTable>> = {',
  ];
  for (const layout of layouts) {
    lines.push(`  ${JSON.stringify(layout.id)}: {`, `    xkbName: ${JSON.stringify(layout.xkbName)},`, `    keys: ${rows(layout.keys)},`);
    if (layout.isoKeys) lines.push(`    isoKeys: ${rows(layout.isoKeys)},`);
    lines.push('  },');
  }
  lines.push('};', '');
  // Non-ASCII characters escaped so the module reads the same in any editor and diff.
  return lines.join('\n').replace(/[\u0080-\uffff]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
}

export const GENERATED_PATH = fileURLToPath(new URL('../layouts/generated/xkbTables.ts', import.meta.url));

if (process.argv[1] !== undefined && fileURLToPath(import.meta.url) === process.argv[1]) {
  writeFileSync(GENERATED_PATH, renderLayoutsModule(generateLayouts()));
  console.log(`wrote ${GENERATED_PATH}`);
}
