// The on-screen keyboard's key table and the rules that decide what it lights and shows.
// Pure: the component draws these caps and asks these functions, nothing more.

import { layoutOnShape, shapeRows, type KeyChars, type Layout, type ShapeId } from './logic/layoutApi';

export type KeyWidth = 'normal' | 'wide' | 'space';

export interface KeyCap {
  /** Compared with the lit key (which is already lower case): the key's unshifted character or its name. */
  value: string;
  label: string;
  /** The character the key gives with Shift, drawn under the label. */
  sub?: string;
  width: KeyWidth;
  /** Resting place of a finger: drawn with its own border. */
  home?: boolean;
  /** The physical key (KeyboardEvent.code): what a press lights. */
  code?: string;
  /** The index fingers' keys carry a bump to find them without looking. */
  homing?: boolean;
  /** Spans its row and the one below (ISO Enter). */
  tall?: boolean;
  /** Holds the place of the tall key above it; drawn as empty room. */
  spacer?: boolean;
}

export type LayoutName = 'full' | 'compact';
export type ThemeName = 'default' | 'neon' | 'minimal';

/** Keys that type no character: their value (as the engine names them, lower-cased), label and whether they may light. */
const NAMED: Readonly<Record<string, { value: string; label: string }>> = {
  Backspace: { value: 'backspace', label: '⌫' },
  Tab: { value: 'tab', label: '⇥' },
  CapsLock: { value: 'capslock', label: '⇪' },
  Enter: { value: 'enter', label: '↵' },
  ShiftLeft: { value: 'shift', label: '⇧' },
  ShiftRight: { value: 'shift', label: '⇧' },
  ControlLeft: { value: 'ctrl', label: 'ctrl' },
  ControlRight: { value: 'ctrl', label: 'ctrl' },
  AltLeft: { value: 'alt', label: 'alt' },
  AltRight: { value: 'alt', label: 'alt' },
  MetaLeft: { value: 'cmd', label: 'cmd' },
  MetaRight: { value: 'cmd', label: 'cmd' },
  ContextMenu: { value: 'contextmenu', label: 'menu' },
};

const ALTGR_LAYOUTS: ReadonlySet<string> = new Set(['uk', 'de', 'fr', 'es', 'it']);

const isLetter = (c: string) => c.toLowerCase() !== c.toUpperCase();

/** What a dead key's cap shows: the mark it puts on the next letter. */
const DEAD_MARKS: Readonly<Record<string, string>> = {
  dead_acute: '´',
  dead_grave: '`',
  dead_circumflex: '^',
  dead_diaeresis: '¨',
  dead_tilde: '~',
  dead_cedilla: '¸',
  dead_abovering: '˚',
  dead_caron: 'ˇ',
};

/** A level's character as a cap shows it: a dead key by its mark. */
function shown(chars: KeyChars, level: 'base' | 'shift'): string {
  const dead = chars.dead?.[level];
  return dead !== undefined ? (DEAD_MARKS[dead] ?? '◌') : chars[level];
}

/** The cap of one physical key on a layout; null for a key the layout leaves empty. */
function capOf(layout: Layout, code: string, flags: { homing?: boolean; home?: boolean; tall?: boolean }): KeyCap | null {
  const named = NAMED[code];
  const extra = { code, ...(flags.homing && { homing: true }), ...(flags.tall && { tall: true }) };
  if (named) {
    // On the European layouts the right Alt is AltGr, typed for their third characters, and the
    // engine names it so.
    const altGr = code === 'AltRight' && ALTGR_LAYOUTS.has(layout.id);
    return altGr ? { value: 'altgraph', label: 'alt gr', width: 'wide', ...extra } : { ...named, width: 'wide', ...extra };
  }
  if (code === 'Space') return { value: ' ', label: '', width: 'space', ...extra };
  const chars = layout.keys[code];
  if (!chars) return null;
  const base = shown(chars, 'base');
  const shift = shown(chars, 'shift');
  const letter = isLetter(base);
  // A letter whose Shift gives its capital shows the capital, as printed caps do; one whose Shift
  // gives something else (é and 2 on AZERTY, ß and ? on QWERTZ) shows itself over that.
  const label = letter && shift === base.toUpperCase() ? shift : base;
  // A dead key's value is what the engine hears from it.
  const cap: KeyCap = { value: chars.dead?.base !== undefined ? 'dead' : base.toLowerCase(), label, width: 'normal', ...extra };
  if (shift !== '' && shift !== label) cap.sub = shift;
  if (flags.home && letter) cap.home = true;
  return cap;
}

/** The keys of the compact layout's three rows: the letter block, with its letters only. */
const COMPACT_CODES: readonly (readonly string[])[] = [
  [...'QWERTYUIOP'].map((c) => `Key${c}`).concat('BracketLeft', 'BracketRight'),
  [...'ASDFGHJKL'].map((c) => `Key${c}`).concat('Semicolon', 'Quote'),
  [...'ZXCVBNM'].map((c) => `Key${c}`).concat('Comma'),
];

/**
 * The caps of a layout on a keyboard shape. The full layout is the shape's five rows; a tall key
 * keeps its place in the row below empty. The compact one shows the layout's letters on the
 * three letter rows (a key of the letter block whose character is not a letter only where it sits
 * among the Q to P, A to L and Z to M keys), then Backspace, Shift, the space bar and Enter.
 */
export function keyboardRows(chosen: Layout, shape: ShapeId, name: LayoutName): readonly (readonly KeyCap[])[] {
  const layout = layoutOnShape(chosen, shape);
  const rows = shapeRows(shape, layout.id);
  const homes = new Map(rows.flat().map((k) => [k.code, k]));
  if (name === 'compact') {
    const out = COMPACT_CODES.map((codes) =>
      codes.flatMap((code) => {
        const key = homes.get(code);
        const core = /^Key[A-Z]$/.test(code);
        const cap = key ? capOf(layout, code, key) : null;
        return cap && (core || isLetter(cap.value)) ? [cap] : [];
      }),
    );
    out[2]!.push({ value: 'backspace', label: '⌫', width: 'normal', code: 'Backspace' });
    out.push([
      { value: 'shift', label: '⇧', width: 'wide', code: 'ShiftLeft' },
      { value: ' ', label: '', width: 'space', code: 'Space' },
      { value: 'enter', label: '↵', width: 'wide', code: 'Enter' },
    ]);
    return out;
  }
  const out: KeyCap[][] = [];
  let tallAbove: Set<string> = new Set();
  // The modifiers' row is the same on every keyboard here: Control, Alt and the system key on
  // either side of the space bar.
  const letterRows = rows.slice(0, -1);
  for (const row of letterRows) {
    const caps: KeyCap[] = [];
    for (const key of row) {
      if (tallAbove.has(key.code)) continue;
      const cap = capOf(layout, key.code, key);
      if (cap) caps.push(cap);
    }
    for (const code of tallAbove) caps.push({ value: '', label: '', width: 'wide', spacer: true, code: `${code}:below` });
    tallAbove = new Set(row.filter((k) => k.tall).map((k) => k.code));
    out.push(caps);
  }
  out.push(BOTTOM_ROW.map((code) => capOf(layout, code, {})!));
  return out;
}

const BOTTOM_ROW = ['ControlLeft', 'AltLeft', 'MetaLeft', 'Space', 'MetaRight', 'AltRight', 'ControlRight'];

/** Keys that never light: Control and the system key arrive under names no cap has. */
const NEVER_LIT = new Set(['ControlLeft', 'ControlRight', 'MetaLeft', 'MetaRight']);
/** Twin keys light together, whichever of them was pressed, while they carry the same value. */
const TWINS: readonly (readonly [string, string])[] = [
  ['ShiftLeft', 'ShiftRight'],
  ['AltLeft', 'AltRight'],
];

export interface CapIndex<T> {
  readonly byCode: ReadonlyMap<string, readonly T[]>;
  readonly byValue: ReadonlyMap<string, readonly T[]>;
}

/**
 * The caps by the physical key that lights them and by their value (for a press that names no
 * key), made once per set of caps so that a press is a lookup. `capOfItem` reads an item's cap.
 */
export function indexCaps<T>(items: Iterable<T>, capOfItem: (item: T) => { code?: string; value: string; spacer?: boolean }): CapIndex<T> {
  const byCode = new Map<string, T[]>();
  const valueOf = new Map<string, string>();
  const byValue = new Map<string, T[]>();
  const add = (map: Map<string, T[]>, k: string, item: T) => {
    const list = map.get(k);
    if (list) list.push(item);
    else map.set(k, [item]);
  };
  for (const item of items) {
    const cap = capOfItem(item);
    if (cap.spacer) continue;
    const value = cap.value.toLowerCase();
    if (value === 'ctrl' || value === 'cmd') continue;
    add(byValue, value, item);
    if (cap.code === undefined || NEVER_LIT.has(cap.code)) continue;
    add(byCode, cap.code, item);
    valueOf.set(cap.code, value);
  }
  for (const [a, b] of TWINS) {
    const left = byCode.get(a);
    const right = byCode.get(b);
    if (!left || !right || valueOf.get(a) !== valueOf.get(b)) continue;
    const both = [...left, ...right];
    byCode.set(a, both);
    byCode.set(b, both);
  }
  return { byCode, byValue };
}

/**
 * The caps a press lights: by its physical key when the press names one (Shift+1 lights the 1
 * key, and every layout's key lights where it is), else by its lower-cased value.
 */
export function litBy<T>(index: CapIndex<T>, code: string, key: string): readonly T[] {
  if (key === '') return [];
  if (code !== '') return index.byCode.get(code) ?? [];
  return index.byValue.get(key) ?? [];
}

/** Below this window width the keyboard is "narrow": compact only, no layout button. */
export const NARROW_BELOW = 768;

/**
 * The layout after a look at the window width. A narrow window forces the compact layout; a wide one
 * keeps whatever was chosen, so widening never brings the full layout back by itself.
 */
export function fitLayout(layout: LayoutName, windowWidth: number): { layout: LayoutName; narrow: boolean } {
  const narrow = windowWidth < NARROW_BELOW;
  return { layout: narrow ? 'compact' : layout, narrow };
}

const THEMES: readonly ThemeName[] = ['default', 'neon', 'minimal'];

export function nextTheme(theme: ThemeName): ThemeName {
  return THEMES[(THEMES.indexOf(theme) + 1) % THEMES.length]!;
}

export function themeButtonText(theme: ThemeName): string {
  return `Theme: ${theme[0]!.toUpperCase()}${theme.slice(1)}`;
}

/** The layout button names the layout it switches to. */
export function layoutButtonText(layout: LayoutName): string {
  return `${layout === 'full' ? 'Compact' : 'Full'} Layout`;
}

export function historyButtonText(shown: boolean): string {
  return `${shown ? 'Hide' : 'Show'} History`;
}

export const RECENT_LIMIT = 10;

/** Newest first, at most ten; `T` lets the caller carry an identity for each entry. */
export function pushRecent<T>(recent: readonly T[], entry: T): T[] {
  return [entry, ...recent.slice(0, RECENT_LIMIT - 1)];
}

/** How a recent key is written on its chip: a space would be invisible. */
export function chipText(key: string): string {
  return key === ' ' ? '␣' : key;
}
