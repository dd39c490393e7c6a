import type { Level } from '../content/types';
import { catalogue } from '../content/catalogue';
import type { LayoutId } from './types';

/**
 * The 40 levels as taught on `id`: the US and UK keyboards type today's catalogue as it is; the
 * others get drills generated for the keys at the same places, then the same prose passages.
 */
export async function levelsFor(id: LayoutId): Promise<readonly Level[]> {
  if (id === 'us' || id === 'uk') return catalogue;
  // Generated catalogues for the other layouts come in the next step.
  throw new Error(`levels for ${id} are not generated yet`);
}
