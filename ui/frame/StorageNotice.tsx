import { TriangleAlert, X } from 'lucide-react';
import { useState, useSyncExternalStore } from 'react';
import { storageProblems, type StorageProblem } from '../practice/storageProblem';

/**
 * Says that progress cannot be saved, why, and where it should be, above every screen. Dismissed,
 * it stays away until a problem with another reason is reported.
 */
export function StorageNotice({ folder }: { folder: string | null }) {
  const problem = useSyncExternalStore(storageProblems.subscribe, storageProblems.current);
  const [dismissed, setDismissed] = useState<StorageProblem | null>(null);
  if (!problem || problem === dismissed) return null;
  const reason = problem.reason.replace(/\.$/, '');
  return (
    <div className="relative z-20 container mx-auto px-4 pt-4">
      <div
        role="alert"
        data-testid="storage-notice"
        className="flex items-start gap-3 rounded-xl border border-amber-500/40 bg-gray-900/90 px-4 py-3 text-sm text-gray-200 shadow-lg shadow-black/20"
      >
        <TriangleAlert className="mt-0.5 h-5 w-5 shrink-0 text-amber-400" aria-hidden="true" />
        <div className="min-w-0 flex-1">
          <p>
            <span className="font-semibold text-amber-400">Progress cannot be saved:</span> {reason}.
          </p>
          {folder && (
            <p className="mt-1 text-gray-400">
              Folder: <code className="font-source-code-pro break-all text-gray-300">{folder}</code>
            </p>
          )}
        </div>
        <button
          type="button"
          aria-label="Dismiss"
          onClick={() => setDismissed(problem)}
          className="shrink-0 rounded-lg p-1 text-gray-400 transition-colors hover:bg-gray-800 hover:text-white"
        >
          <X className="h-4 w-4" />
        </button>
      </div>
    </div>
  );
}
