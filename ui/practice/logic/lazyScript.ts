// A part of the page that loads apart from the main script (a dynamic import), with the work that
// waits for it. Work given before it has loaded waits, in the order given, and runs once it has;
// a failed load keeps that work waiting and is tried again the next time the part is asked for.

/** Work that waits longest is dropped past this many, so a part that never loads cannot hold memory without end. */
export const MAX_WAITING = 100;

export interface LazyScriptDeps<M> {
  /** Starts loading the part: `() => import('./part')`. */
  readonly load: () => Promise<M>;
  /** The part could not be loaded while work was waiting for it; `waiting` pieces of work still wait. */
  readonly onLoadFailed: (error: unknown, waiting: number) => void;
  /** Diagnostic console: a fixed prefix and the error. */
  readonly log: (prefix: string, error: unknown) => void;
}

export const LOAD_FAILED = 'Failed to load a part of the page:';
export const WORK_FAILED = 'Failed to finish work with a part of the page:';
export const WORK_DROPPED = 'Too much work waits for a part of the page that does not load; dropped:';

export interface LazyScript<M> {
  /** The part, when it has loaded; null before. */
  now(): M | null;
  /** The part, loading it first when it has not been loaded (a second ask shares the first load). */
  load(): Promise<M>;
  /**
   * Runs `work` with the part: at once when it has loaded, else once it has, after the work given
   * before it.
   */
  run(work: (part: M) => void): void;
  /** Pieces of work waiting for the part. */
  waiting(): number;
}

export function createLazyScript<M>({ load, onLoadFailed, log }: LazyScriptDeps<M>): LazyScript<M> {
  let loaded: M | null = null;
  let loading: Promise<M> | null = null;
  const queue: Array<(part: M) => void> = [];

  const perform = (work: (part: M) => void, part: M): void => {
    try {
      work(part);
    } catch (error) {
      log(WORK_FAILED, error);
    }
  };

  function start(): Promise<M> {
    loading ??= load().then(
      (part) => {
        loaded = part;
        for (const work of queue.splice(0)) perform(work, part);
        return part;
      },
      (error: unknown) => {
        // The next ask tries again.
        loading = null;
        log(LOAD_FAILED, error);
        if (queue.length > 0) onLoadFailed(error, queue.length);
        throw error;
      },
    );
    return loading;
  }

  return {
    now: () => loaded,
    load: start,
    run(work) {
      // Waiting work runs as the part arrives, so once it is here nothing waits.
      if (loaded !== null) {
        perform(work, loaded);
        return;
      }
      queue.push(work);
      if (queue.length > MAX_WAITING) {
        queue.shift();
        log(WORK_DROPPED, new Error('the work that waited longest'));
      }
      start().catch(() => {
        // Said through onLoadFailed; the work still waits.
      });
    },
    waiting: () => queue.length,
  };
}
