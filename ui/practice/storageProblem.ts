import { WriteNotKept } from './logic/storage';

/** Why the user's progress is not being saved, as the notice says it. */
export interface StorageProblem {
  readonly reason: string;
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
  const report = (reason: string): void => {
    if (current?.reason === reason) return;
    current = { reason };
    for (const listener of listeners) listener();
  };
  return {
    report,
    reportSaveFailure: (error: unknown): void => report(saveFailureReason(error)),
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
