import type { Level } from '../content/types';
import { catalogue } from '../content/catalogue';
import type { LayoutId } from './types';

type Generated = { readonly default: readonly Level[] };
type GeneratedId = Exclude<LayoutId, 'us' | 'uk'>;

// Each generated catalogue is its own script, fetched the first time its layout is asked for.
const GENERATED: Readonly<Record<GeneratedId, () => Promise<Generated>>> = {
  dvorak: () => import('./generated/levels/dvorak'),
  colemak: () => import('./generated/levels/colemak'),
  'colemak-dh': () => import('./generated/levels/colemak-dh'),
  workman: () => import('./generated/levels/workman'),
  de: () => import('./generated/levels/de'),
  fr: () => import('./generated/levels/fr'),
  es: () => import('./generated/levels/es'),
  it: () => import('./generated/levels/it'),
};

function freeze(level: Level): Level {
  return Object.freeze({ ...level, sublevels: Object.freeze(level.sublevels.map((s) => Object.freeze({ ...s }))) });
}

const loaded = new Map<GeneratedId, Promise<readonly Level[]>>();

/**
 * The 40 levels as taught on `id`: the US and UK keyboards type today's catalogue as it is; the
 * others get drills generated for the keys at the same places, then the same prose passages.
 * Each layout's catalogue is built once; a failed load is tried again on the next call.
 */
export function levelsFor(id: LayoutId): Promise<readonly Level[]> {
  if (id === 'us' || id === 'uk') return Promise.resolve(catalogue);
  let levels = loaded.get(id);
  if (!levels) {
    levels = GENERATED[id]().then(
      ({ default: drills }) => Object.freeze([...drills.map(freeze), ...catalogue.slice(drills.length)]),
      (error: unknown) => {
        loaded.delete(id);
        throw error;
      },
    );
    loaded.set(id, levels);
  }
  return levels;
}
