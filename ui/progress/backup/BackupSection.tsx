import { useEffect, useId, useRef, useState, type ChangeEvent } from 'react';
import { CircleAlert, Download, Upload } from 'lucide-react';
import { isEmpty, MAX_BACKUP_BYTES, readBackup, readStoredValues, type Backup } from './logic/backupFile';
import type { KnownContent, StoryFacts } from './logic/entries';
import { applyRestore, planRestore, type RestoreMode } from './logic/restore';
import { runInSlices } from './logic/slices';
import { leftOutNote, summarizeBackup, summaryLines } from './logic/summary';
import { countRows, progressCounts, replaceLabel } from './logic/counts';
import { ResetStatistics } from './ResetStatistics';
import { type SaveOutcome } from './saveFile';
import { backUpNow, storage } from './backUpNow';
import { SaveResult, Status } from './status';
import { refreshEffects } from '../../practice/effectsMode';
import { refreshLayout } from '../../practice/currentLayout';
import { saveFailureReason } from '../../practice/storageProblem';
import { localDay } from '../../practice/keyStatsStore';
import { catalogue } from '../../content/catalogue';
import { fetchFile } from '../../stories/fetchFile';
import { loadStoryList } from '../../stories/logic/storyLoading';
import { storyKeyOfName } from '../../stories/logic/storyLibrary';

type SaveState = { readonly step: 'idle' } | { readonly step: 'saving' } | { readonly step: 'done'; readonly outcome: SaveOutcome };

type RestoreState =
  | { readonly step: 'idle' }
  | { readonly step: 'reading'; readonly done: number }
  | { readonly step: 'refused'; readonly fileName: string; readonly problem: string }
  | { readonly step: 'chosen'; readonly fileName: string; readonly backup: Backup }
  | { readonly step: 'restoring'; readonly fileName: string }
  | { readonly step: 'restored'; readonly fileName: string; readonly mode: RestoreMode; readonly earlier: SaveOutcome | null }
  | { readonly step: 'unchanged'; readonly fileName: string }
  | { readonly step: 'failed'; readonly fileName: string; readonly reason: string; readonly earlier: SaveOutcome | null };

const dateFormat = new Intl.DateTimeFormat(undefined, { dateStyle: 'long', timeStyle: 'short' });

/** The levels of the catalogue, by the member name their records are stored under. */
const LEVELS: ReadonlyMap<string, number> = new Map(catalogue.map((level) => [String(level.id), level.sublevels.length]));

const why = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** What a backup's entries are checked against: the catalogue, and the story index as the stories screen reads it. */
async function knownContent(): Promise<KnownContent> {
  try {
    const stories = new Map<string, StoryFacts>();
    for (const entry of await loadStoryList(fetchFile)) {
      const key = typeof entry.name === 'string' ? storyKeyOfName(entry.name) : null;
      if (key !== null && !stories.has(key) && Number.isInteger(entry.chapters) && entry.chapters >= 0) {
        stories.set(key, { name: entry.name, chapters: entry.chapters });
      }
    }
    return { levels: LEVELS, stories };
  } catch (error) {
    return { levels: LEVELS, stories: { unavailable: `the list of stories could not be loaded (${why(error)})` } };
  }
}

/** How long one slice of reading may hold the page, in milliseconds: short enough to stay smooth. */
const SLICE_MS = 12;
const nextTurn = () => new Promise<void>((resolve) => window.setTimeout(resolve, 0));

/** Reads and checks a chosen file in slices; null when it is no longer wanted. */
async function readChosenFile(
  file: File,
  onProgress: (done: number) => void,
  stopped: () => boolean,
): Promise<{ backup: Backup } | { problem: string } | null> {
  if (file.size > MAX_BACKUP_BYTES) {
    return { problem: `The file is too large to be a Clavora backup (${(file.size / 1024 / 1024).toFixed(0)} MB).` };
  }
  let text: string;
  let content: KnownContent;
  try {
    [text, content] = await Promise.all([file.text(), knownContent()]);
  } catch (error) {
    return { problem: `The file could not be read (${why(error)}).` };
  }
  try {
    const parsed = await runInSlices(readBackup(text, content, localDay), {
      now: () => performance.now(),
      pause: nextTurn,
      sliceMs: SLICE_MS,
      onProgress,
      stopped,
    });
    if (parsed === null) return null;
    return parsed.ok ? { backup: parsed.backup } : { problem: parsed.problem };
  } catch (error) {
    // Whatever the file holds, the section must not be left waiting on it.
    console.error('Failed to read a backup:', error);
    return { problem: `The file could not be read (${why(error)}).` };
  }
}

/** Backs up every stored value into one file, and restores one, merged or replacing. */
export function BackupSection({ onRestored }: { onRestored?: () => void }) {
  const [save, setSave] = useState<SaveState>({ step: 'idle' });
  const [restore, setRestore] = useState<RestoreState>({ step: 'idle' });
  const [mode, setMode] = useState<RestoreMode>('merge');
  const [folderProblem, setFolderProblem] = useState<string | null>(null);
  const input = useRef<HTMLInputElement>(null);
  const alive = useRef(true);
  const modeName = useId();

  useEffect(() => {
    alive.current = true;
    const onFolderProblem = (e: Event) => {
      const reason = (e as CustomEvent<{ reason?: unknown }>).detail?.reason;
      setFolderProblem(typeof reason === 'string' ? reason : 'the folder could not be shown');
    };
    window.addEventListener('clavora-open-folder', onFolderProblem);
    return () => {
      alive.current = false;
      window.removeEventListener('clavora-open-folder', onFolderProblem);
    };
  }, []);

  const busy = save.step === 'saving' || restore.step === 'reading' || restore.step === 'restoring';

  async function onBackUp() {
    setSave({ step: 'saving' });
    setFolderProblem(null);
    const outcome = await backUpNow();
    if (alive.current) setSave({ step: 'done', outcome });
  }

  async function onFileChosen(e: ChangeEvent<HTMLInputElement>) {
    const file = e.target.files?.[0];
    e.target.value = ''; // the same file may be chosen again
    if (!file) return;
    setRestore({ step: 'reading', done: 0 });
    const read = await readChosenFile(
      file,
      (done) => setRestore({ step: 'reading', done }),
      () => !alive.current,
    );
    if (!alive.current || read === null) return;
    if ('problem' in read) setRestore({ step: 'refused', fileName: file.name, problem: read.problem });
    else {
      setMode('merge');
      setRestore({ step: 'chosen', fileName: file.name, backup: read.backup });
    }
  }

  async function onRestore(fileName: string, backup: Backup) {
    setRestore({ step: 'restoring', fileName });
    setFolderProblem(null);
    let restored: { earlier: SaveOutcome | null } | null;
    try {
      restored = await restoreFrom(fileName, backup);
    } catch (error) {
      // Planning writes nothing, and the writes themselves report rather than throw: nothing is
      // stored yet, and the section must not be left on "Restoring".
      console.error('Failed to restore a backup:', error);
      if (alive.current) setRestore({ step: 'failed', fileName, reason: `the backup could not be applied (${why(error)})`, earlier: null });
      return;
    }
    if (!restored) return;
    refreshEffects();
    refreshLayout();
    onRestored?.();
    setRestore({ step: 'restored', fileName, mode, earlier: restored.earlier });
  }

  /** Saves what is here, then writes the backup's values; null when it ended otherwise (and said so). */
  async function restoreFrom(fileName: string, backup: Backup): Promise<{ earlier: SaveOutcome | null } | null> {
    if (planRestore(storage, backup, mode, localDay).length === 0) {
      setRestore({ step: 'unchanged', fileName });
      return null;
    }
    // What is here now goes to a file first, so that a wrong restore can be undone.
    let earlier: SaveOutcome | null = null;
    if (!isEmpty(readStoredValues(storage))) {
      earlier = await backUpNow();
      if (!alive.current) return null;
      if (earlier.kind === 'failed') {
        setRestore({ step: 'failed', fileName, reason: `your current progress could not be backed up first (${earlier.reason})`, earlier });
        return null;
      }
    }
    // Planned again: the store may have changed while the backup was being written.
    const result = applyRestore(storage, planRestore(storage, backup, mode, localDay));
    if (!result.ok) {
      const reason = saveFailureReason(result.error) + (result.rolledBack ? '' : '; some values may hold part of the backup');
      setRestore({ step: 'failed', fileName, reason, earlier });
      return null;
    }
    return { earlier };
  }

  return (
    <section aria-labelledby="backup-title" data-testid="backup-section" className="glass mb-8 rounded-2xl p-6 shadow-lg">
      <h2 id="backup-title" className="mb-2 font-tektur text-xl font-bold text-white">
        Backup and restore
      </h2>
      <p className="mb-5 text-gray-400">
        One file holds your levels, chapters, statistics and settings: keep it safe, or carry your progress to another computer.
      </p>

      <div className="flex flex-wrap gap-3">
        <button
          type="button"
          data-testid="backup-save"
          disabled={busy}
          onClick={() => void onBackUp()}
          className="flex items-center gap-2 rounded-xl bg-linear-to-r from-indigo-600 to-purple-600 px-5 py-2.5 font-medium text-white shadow-lg shadow-indigo-600/20 transition-opacity disabled:opacity-50"
        >
          <Download className="h-5 w-5" aria-hidden />
          Back up progress
        </button>
        <button
          type="button"
          data-testid="backup-restore"
          disabled={busy}
          onClick={() => input.current?.click()}
          className="flex items-center gap-2 rounded-xl border border-gray-700 bg-gray-800 px-5 py-2.5 font-medium text-gray-100 transition-colors hover:bg-gray-700 disabled:opacity-50"
        >
          <Upload className="h-5 w-5" aria-hidden />
          Restore from a backup
        </button>
        <input
          ref={input}
          type="file"
          accept=".json,application/json"
          className="hidden"
          data-testid="backup-file"
          onChange={(e) => void onFileChosen(e)}
        />
      </div>

      {save.step === 'saving' && <Status testId="backup-status">Saving the backup…</Status>}
      {save.step === 'done' && <SaveResult outcome={save.outcome} what="The backup" testId="backup-status" />}

      {restore.step === 'reading' && (
        <>
          <Status testId="restore-status">Reading the file…</Status>
          <progress
            data-testid="restore-progress"
            aria-label="Reading the file"
            max={100}
            value={Math.round(restore.done * 100)}
            className="mt-2 h-1.5 w-full max-w-sm overflow-hidden rounded-full accent-indigo-500"
          />
        </>
      )}
      {restore.step === 'refused' && (
        <Status testId="restore-status" tone="error">
          <span className="font-medium text-white">{restore.fileName}</span> cannot be restored. {restore.problem} Nothing was changed.
        </Status>
      )}
      {restore.step === 'chosen' && (
        <RestoreChoice
          fileName={restore.fileName}
          backup={restore.backup}
          mode={mode}
          modeName={modeName}
          hasProgress={!isEmpty(readStoredValues(storage))}
          onMode={setMode}
          onRestore={() => void onRestore(restore.fileName, restore.backup)}
          onCancel={() => setRestore({ step: 'idle' })}
        />
      )}
      {restore.step === 'restoring' && <Status testId="restore-status">Restoring {restore.fileName}…</Status>}
      {restore.step === 'unchanged' && (
        <Status testId="restore-status" tone="ok">
          Nothing to change: this computer already holds everything in {restore.fileName}.
        </Status>
      )}
      {restore.step === 'restored' && (
        <>
          <Status testId="restore-status" tone="ok">
            Progress restored from {restore.fileName} ({restore.mode === 'merge' ? 'merged' : 'replaced'}).
          </Status>
          {restore.earlier && <SaveResult outcome={restore.earlier} what="Your progress before the restore" testId="restore-earlier" />}
        </>
      )}
      {restore.step === 'failed' && (
        <Status testId="restore-status" tone="error">
          Nothing was restored: {restore.reason}. Your progress was left as it was.
        </Status>
      )}
      <ResetStatistics busy={busy} onReset={() => onRestored?.()} />
      {folderProblem && (
        <Status testId="backup-folder-problem" tone="error">
          The folder could not be shown: {folderProblem}.
        </Status>
      )}
    </section>
  );
}

function RestoreChoice(props: {
  fileName: string;
  backup: Backup;
  mode: RestoreMode;
  modeName: string;
  /** Something is stored here, so a restore first saves it to a file. */
  hasProgress: boolean;
  onMode: (mode: RestoreMode) => void;
  onRestore: () => void;
  onCancel: () => void;
}) {
  const summary = summarizeBackup(props.backup);
  const here = progressCounts(readStoredValues(storage).data, localDay);
  const file = progressCounts(props.backup.data, localDay, props.backup.statistics);
  const leftOut = leftOutNote(props.backup.leftOut);
  const options: Array<{ mode: RestoreMode; title: string; text: string }> = [
    { mode: 'merge', title: 'Merge', text: 'Keep the better record of each level and chapter, and every text typed in either in the statistics.' },
    { mode: 'replace', title: 'Replace', text: "Use the file as it is: this computer's levels, stories and statistics are removed and the file's put in their place." },
  ];
  return (
    <div data-testid="restore-choice" className="mt-5 rounded-xl border border-gray-700/60 bg-gray-900/60 p-5">
      <p className="text-white">
        <span className="font-medium">{props.fileName}</span>
      </p>
      <p className="mb-3 text-sm text-gray-400" data-testid="restore-saved-at">
        Saved {dateFormat.format(summary.savedAt)} by Clavora {summary.app}
      </p>
      <ul className="mb-5 space-y-1 text-sm text-gray-300" data-testid="restore-summary">
        {summaryLines(summary).map((line) => (
          <li key={line} className="flex items-center gap-2">
            <span className="h-1.5 w-1.5 rounded-full bg-indigo-400" aria-hidden />
            {line}
          </li>
        ))}
      </ul>
      {leftOut && (
        <p data-testid="restore-left-out" className="mb-5 flex items-start gap-2 text-sm text-gray-300">
          <CircleAlert className="mt-0.5 h-4 w-4 shrink-0 text-amber-400" aria-hidden />
          <span className="min-w-0 break-words">{leftOut}</span>
        </p>
      )}
      <fieldset className="mb-5">
        <legend className="sr-only">How to restore</legend>
        <div className="grid gap-3 md:grid-cols-2">
        {options.map((o) => (
          <label
            key={o.mode}
            className={`cursor-pointer rounded-lg border p-3 transition-colors ${
              props.mode === o.mode ? 'border-indigo-500/70 bg-indigo-500/10' : 'border-gray-700 bg-gray-800/40 hover:border-gray-600'
            }`}
          >
            <span className="flex items-center gap-2 font-medium text-white">
              <input
                type="radio"
                name={props.modeName}
                value={o.mode}
                checked={props.mode === o.mode}
                onChange={() => props.onMode(o.mode)}
                className="accent-indigo-500"
              />
              {o.title}
            </span>
            <span className="mt-1 block text-sm text-gray-400">{o.text}</span>
          </label>
        ))}
        </div>
      </fieldset>
      {props.mode === 'replace' && (
        <div data-testid="replace-counts" className="mb-5">
          <p className="mb-2 text-sm text-gray-300">What this computer holds now is replaced by what the file holds:</p>
          <table className="w-full max-w-lg text-sm">
            <thead>
              <tr className="text-left text-gray-400">
                <th scope="col" className="py-1 pr-4 font-normal">
                  <span className="sr-only">Counted</span>
                </th>
                <th scope="col" className="py-1 pr-4 text-right font-medium">
                  This computer
                </th>
                <th scope="col" className="py-1 text-right font-medium">
                  The file
                </th>
              </tr>
            </thead>
            <tbody>
              {countRows(here, file).map((row) => (
                <tr key={row.label} className="border-t border-gray-700/60">
                  <th scope="row" className="py-1 pr-4 text-left font-normal text-gray-400">
                    {row.label}
                  </th>
                  <td className="py-1 pr-4 text-right text-gray-100">{row.here}</td>
                  <td className="py-1 text-right text-gray-100">{row.file}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
      {props.hasProgress && <p className="mb-4 text-sm text-gray-400">Your current progress is saved to a backup file first.</p>}
      <div className="flex flex-wrap gap-3">
        <button
          type="button"
          data-testid="restore-confirm"
          onClick={props.onRestore}
          className="rounded-xl bg-linear-to-r from-indigo-600 to-purple-600 px-5 py-2 font-medium text-white shadow-lg shadow-indigo-600/20"
        >
          {props.mode === 'replace' ? replaceLabel(here) : 'Merge'}
        </button>
        <button
          type="button"
          onClick={props.onCancel}
          className="rounded-xl bg-gray-800 px-5 py-2 text-gray-200 transition-colors hover:bg-gray-700"
        >
          Cancel
        </button>
      </div>
    </div>
  );
}
