import { History, TriangleAlert, X } from 'lucide-react';
import { useEffect, useRef, useState, useSyncExternalStore, type ReactNode } from 'react';
import { setAsideUnusable } from '../practice/logic/storage';
import { pageStorage } from '../practice/pageStorage';
import { reportSaveFailure, storageProblems, type StorageProblem } from '../practice/storageProblem';
import type { ShellInfo } from './shellInfo';
import { diskNotice, restoredNotice } from './shellNotices';
import { reportDamagedProgress } from './storedProgressCheck';

function readNow(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

function Notice({ tone, onDismiss, children }: { tone: 'warn' | 'info'; onDismiss: () => void; children: ReactNode }) {
  const warn = tone === 'warn';
  return (
    <div
      role={warn ? 'alert' : 'status'}
      data-testid="storage-notice"
      className={`flex items-start gap-3 rounded-xl border bg-gray-900/95 px-4 py-3 text-sm text-gray-200 shadow-lg shadow-black/30 ${warn ? 'border-amber-500/40' : 'border-indigo-500/40'}`}
    >
      {warn ? (
        <TriangleAlert className="mt-0.5 h-5 w-5 shrink-0 text-amber-400" aria-hidden="true" />
      ) : (
        <History className="mt-0.5 h-5 w-5 shrink-0 text-indigo-400" aria-hidden="true" />
      )}
      <div className="min-w-0 flex-1">{children}</div>
      <button
        type="button"
        aria-label="Dismiss"
        onClick={onDismiss}
        className="shrink-0 rounded-lg p-1 text-gray-400 transition-colors hover:bg-gray-800 hover:text-white"
      >
        <X className="h-4 w-4" />
      </button>
    </div>
  );
}

function Folder({ folder }: { folder: string | null }) {
  if (!folder) return null;
  return (
    <p className="mt-1 text-gray-400">
      Folder: <code className="font-source-code-pro break-all text-gray-300">{folder}</code>
    </p>
  );
}

/** Keeps the damaged text aside and starts afresh; a refusal is shown in the notice's place. */
function keepAside(problem: StorageProblem) {
  if (!problem.damagedKey) return;
  try {
    setAsideUnusable(pageStorage, problem.damagedKey);
  } catch (error) {
    console.error(`Failed to keep ${problem.damagedKey} aside:`, error);
    reportSaveFailure(error);
    return;
  }
  storageProblems.resolve(problem);
  void reportDamagedProgress(); // the other store may be damaged too
}

/**
 * The notices about the user's progress, kept in view below the header on every screen: the disk
 * is nearly full, progress cannot be saved (and why, with a way out for damaged stored text), or
 * progress was put back from the last good copy. Each can be dismissed; a dismissed one stays away
 * until its situation changes.
 */
export function StorageNotice({ shell }: { shell: ShellInfo }) {
  const problem = useSyncExternalStore(storageProblems.subscribe, storageProblems.current);
  const [dismissedProblem, setDismissedProblem] = useState<StorageProblem | null>(null);
  const [dismissedDisk, setDismissedDisk] = useState<string | null>(null);
  const [restoredDismissed, setRestoredDismissed] = useState(false);

  const disk = diskNotice(shell);
  // Checked once per restore the shell reports, against the values as the page then finds them:
  // a run of this session changes them afterwards.
  const checked = useRef<{ from: string | null; text: ReturnType<typeof restoredNotice> }>({ from: null, text: null });
  if (checked.current.from !== shell.restoredFrom) {
    checked.current = { from: shell.restoredFrom, text: restoredNotice(shell, readNow) };
  }
  const restored = checked.current.text;
  const diskId = disk?.id ?? null;
  // A disk notice that went away comes back when the disk fills again.
  useEffect(() => {
    if (diskId === null) setDismissedDisk(null);
  }, [diskId]);

  const notices: ReactNode[] = [];
  if (disk && disk.id !== dismissedDisk) {
    notices.push(
      <Notice key="disk" tone="warn" onDismiss={() => setDismissedDisk(disk.id)}>
        <p>
          <span className="font-semibold text-amber-400">{disk.title}</span> {disk.text}
        </p>
        <Folder folder={shell.dataFolder} />
      </Notice>,
    );
  }
  // With the stored progress left on disk, the disk notice says all there is to say.
  if (problem && problem !== dismissedProblem && !shell.storageOff) {
    notices.push(
      <Notice key="problem" tone="warn" onDismiss={() => setDismissedProblem(problem)}>
        <p>
          <span className="font-semibold text-amber-400">{problem.heading ?? 'Progress cannot be saved:'}</span> {problem.reason.replace(/\.$/, '')}.
        </p>
        {problem.damagedKey ? (
          <button
            type="button"
            onClick={() => keepAside(problem)}
            className="mt-2 rounded-lg border border-amber-500/40 px-3 py-1 text-amber-300 transition-colors hover:bg-amber-500/10 hover:text-amber-200"
          >
            Keep the damaged text aside as “{problem.damagedKey}.unreadable” and start afresh
          </button>
        ) : (
          <Folder folder={shell.dataFolder} />
        )}
      </Notice>,
    );
  }
  if (restored && !restoredDismissed) {
    notices.push(
      <Notice key="restored" tone={restored.warn ? 'warn' : 'info'} onDismiss={() => setRestoredDismissed(true)}>
        <p>{restored.text}</p>
        {restored.warn ? <Folder folder={shell.dataFolder} /> : null}
      </Notice>,
    );
  }
  if (notices.length === 0) return null;
  // A band of its own under the header: the screen scrolling beneath never shows between the two.
  return (
    <div className="border-b border-gray-800/50 bg-gray-900/95 shadow-lg shadow-black/10">
      <div className="container mx-auto flex flex-col gap-2 px-4 py-2">{notices}</div>
    </div>
  );
}
