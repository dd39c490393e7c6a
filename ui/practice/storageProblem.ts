import { StoredValueUnusable, WriteNotKept } from './logic/storage';

/** Why the user's progress is not being saved, or what became of it, as the notice says it. */
export interface StorageProblem {
  readonly reason: string;
  /** A damaged stored value the user may keep aside to start that progress afresh. */
  readonly damagedKey?: string;
  /** What the notice leads with, when it is not that progress cannot be saved. */
  readonly heading?: string;
}

/** The reason a failed save gives the user, from what the store threw or reported. */
export function saveFailureReason(error: unknown): string {
  if (error instanceof WriteNotKept) return 'the last result could not be written to disk';
  if (typeof DOMException !== 'undefined' && error instanceof DOMException && error.name === 'QuotaExceededError') {
    return 'the storage is full';
  }
  if (error instanceof Error && error.message) return error.message;
  return String(error);
}

/**
 * Where storage problems meet the notice that shows them. The latest problem is kept, so one
 * reported before the notice is drawn is not lost; the same reason again changes nothing.
 */
export function createStorageProblems() {
  let current: StorageProblem | null = null;
  const listeners = new Set<() => void>();
  const set = (next: StorageProblem | null): void => {
    current = next;
    for (const listener of listeners) listener();
  };
  const show = (problem: StorageProblem): void => {
    if (current?.reason === problem.reason) return;
    set(problem);
  };
  const report = (reason: string, damagedKey?: string): void => show(damagedKey === undefined ? { reason } : { reason, damagedKey });
  return {
    report,
    /**
     * A damaged stored value (`label`, stored under `key`) was kept aside unchanged under
     * `aside`, and that part of the progress starts afresh: nothing is lost, but the user is told.
     */
    reportSetAside(label: { heading: string; value: string; fresh: string }, key: string, aside: string, why: string): void {
      show({
        heading: label.heading,
        reason: `the ${label.value} ("${key}") are damaged: ${why}. They are kept unchanged as “${aside}”, and ${label.fresh}.`,
      });
    },
    /** Something the user should know about a stored value that is not about saving progress. */
    notice: (problem: { heading: string; reason: string }): void => show(problem),
    reportSaveFailure: (error: unknown): void =>
      report(saveFailureReason(error), error instanceof StoredValueUnusable ? error.key : undefined),
    /** The problem is over (a damaged value was kept aside): the notice goes, unless another came since. */
    resolve(problem: StorageProblem): void {
      if (current === problem) set(null);
    },
    current: (): StorageProblem | null => current,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** The page's one list: the shell, both progress stores and the page's storage report here. */
export const storageProblems = createStorageProblems();

/** Pass as `onSaveFailed` in a progress store's dependencies. */
export const reportSaveFailure = storageProblems.reportSaveFailure;
