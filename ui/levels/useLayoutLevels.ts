import { useEffect, useState } from 'react';
import { allLevels } from '../content/lookup';
import type { Level } from '../content/types';
import { useCurrentLayout } from '../practice/currentLayout';
import { levelsFor, type LayoutId } from '../practice/logic/layoutApi';
import { keepsTypingProgress } from '../practice/logic/progressValues';

const loaded = new Map<LayoutId, readonly Level[]>();

/** The levels of a layout when they are at hand: US and UK type the built-in catalogue. */
function levelsAtHand(id: LayoutId): readonly Level[] | null {
  return keepsTypingProgress(id) ? allLevels() : (loaded.get(id) ?? null);
}

export interface LayoutLevels {
  readonly layout: LayoutId;
  /** Null while another layout's levels load. */
  readonly levels: readonly Level[] | null;
  /** They could not be loaded: why. */
  readonly error: string | null;
}

/** The levels of the layout being learnt, loaded (once per layout) when they are not built in. */
export function useLayoutLevels(): LayoutLevels {
  const { choice } = useCurrentLayout();
  const id = choice.id;
  const [got, setGot] = useState<{ id: LayoutId; levels: readonly Level[] | null; error: string | null }>(() => ({
    id,
    levels: levelsAtHand(id),
    error: null,
  }));
  useEffect(() => {
    const atHand = levelsAtHand(id);
    if (atHand) {
      setGot({ id, levels: atHand, error: null });
      return;
    }
    let live = true;
    levelsFor(id).then(
      (levels) => {
        loaded.set(id, levels as readonly Level[]);
        if (live) setGot({ id, levels, error: null });
      },
      (error: unknown) => {
        console.error('Failed to load levels:', error);
        if (live) setGot({ id, levels: null, error: error instanceof Error ? error.message : String(error) });
      },
    );
    return () => {
      live = false;
    };
  }, [id]);
  // A layout just chosen shows nothing of the one before while its levels load.
  if (got.id !== id) return { layout: id, levels: levelsAtHand(id), error: null };
  return { layout: id, levels: got.levels, error: got.error };
}
