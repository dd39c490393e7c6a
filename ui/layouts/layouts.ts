import type { KeyChars, KeyLevel, Layout, LayoutId, ShapeId } from './types';
import { XKB_CODES, XKB_TABLES, type XkbKey } from './generated/xkbTables';

interface Meta {
  readonly name: string;
  readonly defaultShape: ShapeId;
}

// The order the chooser lists them in.
const META: Readonly<Record<LayoutId, Meta>> = {
  us: { name: 'US QWERTY', defaultShape: 'ansi' },
  uk: { name: 'UK QWERTY', defaultShape: 'iso' },
  dvorak: { name: 'Dvorak', defaultShape: 'ansi' },
  colemak: { name: 'Colemak', defaultShape: 'ansi' },
  'colemak-dh': { name: 'Colemak-DH', defaultShape: 'ansi' },
  workman: { name: 'Workman', defaultShape: 'ansi' },
  de: { name: 'German QWERTZ', defaultShape: 'iso' },
  fr: { name: 'French AZERTY', defaultShape: 'iso' },
  es: { name: 'Spanish', defaultShape: 'iso' },
  it: { name: 'Italian', defaultShape: 'iso' },
};

export const LAYOUT_IDS: readonly LayoutId[] = Object.freeze(Object.keys(META) as LayoutId[]);

const LEVELS: readonly KeyLevel[] = ['base', 'shift', 'altgr', 'altgrShift'];

function keyChars(row: readonly (string | null)[]): KeyChars {
  const key: { -readonly [L in KeyLevel]?: string } = {};
  const dead: { -readonly [L in KeyLevel]?: string } = {};
  row.forEach((entry, i) => {
    const level = LEVELS[i]!;
    if (entry === null) return;
    const isDead = entry.startsWith('dead_');
    key[level] = isDead ? '' : entry;
    if (isDead) dead[level] = entry;
  });
  return Object.freeze({
    base: key.base ?? '',
    shift: key.shift ?? key.base ?? '',
    ...(key.altgr !== undefined ? { altgr: key.altgr } : {}),
    ...(key.altgrShift !== undefined ? { altgrShift: key.altgrShift } : {}),
    ...(Object.keys(dead).length > 0 ? { dead: Object.freeze(dead) } : {}),
  });
}

function keyTable(rows: readonly XkbKey[]): Readonly<Record<string, KeyChars>> {
  const keys: Record<string, KeyChars> = {};
  rows.forEach((row, i) => {
    if (row !== null) keys[XKB_CODES[i]!] = keyChars(row);
  });
  return Object.freeze(keys);
}

function build(id: LayoutId): Layout {
  const table = XKB_TABLES[id];
  const meta = META[id];
  return Object.freeze({
    id,
    name: meta.name,
    defaultShape: meta.defaultShape,
    keys: keyTable(table.keys),
    ...(table.isoKeys ? { shapeKeys: Object.freeze({ iso: keyTable(table.isoKeys) }) } : {}),
  });
}

const LAYOUTS: ReadonlyMap<string, Layout> = new Map(LAYOUT_IDS.map((id) => [id, build(id)]));

/** The layout a stored or routed id names; null for anything else. */
export function layoutById(id: string): Layout | null {
  return LAYOUTS.get(id) ?? null;
}

export function isLayoutId(id: string): id is LayoutId {
  return LAYOUTS.has(id);
}

const byShape = new Map<string, Layout>();

/**
 * The layout as typed on a keyboard of `shape`: the layout itself on its default shape, otherwise
 * a copy that knows its shape, with that shape's table where it differs (Colemak-DH puts Z on the
 * ISO key). The same copy comes back for the same layout and shape.
 */
export function layoutOnShape(layout: Layout, shape: ShapeId): Layout {
  const base = layoutById(layout.id) ?? layout;
  if (shape === base.defaultShape) return base;
  const cacheKey = `${base.id}/${shape}`;
  let found = byShape.get(cacheKey);
  if (!found) {
    found = Object.freeze({ ...base, shape, keys: base.shapeKeys?.[shape] ?? base.keys });
    byShape.set(cacheKey, found);
  }
  return found;
}
