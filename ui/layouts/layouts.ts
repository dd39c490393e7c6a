import type { KeyChars, Layout, LayoutId, ShapeId } from './types';
import { XKB_TABLES } from './generated/xkbTables';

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
};

export const LAYOUT_IDS: readonly LayoutId[] = Object.freeze(Object.keys(META) as LayoutId[]);

function build(id: LayoutId): Layout {
  const table = XKB_TABLES[id];
  const meta = META[id];
  const shapeKeys: Partial<Record<ShapeId, Readonly<Record<string, KeyChars>>>> = {};
  if (table.isoKeys) shapeKeys.iso = table.isoKeys;
  return Object.freeze({
    id,
    name: meta.name,
    defaultShape: meta.defaultShape,
    keys: table.keys,
    ...(table.isoKeys ? { shapeKeys: Object.freeze(shapeKeys) } : {}),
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
 * The layout as typed on a keyboard of `shape`: the same layout where its keys are the same on
 * both shapes, otherwise a copy with that shape's table (Colemak-DH puts Z on the ISO key).
 */
export function layoutOnShape(layout: Layout, shape: ShapeId): Layout {
  const keys = layout.shapeKeys?.[shape];
  if (shape === layout.defaultShape || keys === undefined) return layout;
  const cacheKey = `${layout.id}/${shape}`;
  let found = byShape.get(cacheKey);
  if (!found) {
    found = Object.freeze({ ...layout, keys });
    byShape.set(cacheKey, found);
  }
  return found;
}
