import type { ReactNode } from 'react';
import { CircleAlert, CircleCheck, FolderOpen } from 'lucide-react';
import { openBackupFolder, shellSavesFiles, type SaveOutcome } from './saveFile';

export function Status({ children, tone, testId }: { children: ReactNode; tone?: 'ok' | 'error'; testId: string }) {
  const Icon = tone === 'error' ? CircleAlert : CircleCheck;
  return (
    <p
      role={tone === 'error' ? 'alert' : 'status'}
      data-testid={testId}
      className="mt-4 flex items-start gap-2 text-sm text-gray-300"
    >
      {tone && <Icon className={`mt-0.5 h-4 w-4 shrink-0 ${tone === 'error' ? 'text-red-400' : 'text-emerald-400'}`} aria-hidden />}
      <span className="min-w-0 break-words">{children}</span>
    </p>
  );
}

export function SaveResult({ outcome, what, testId }: { outcome: SaveOutcome; what: string; testId: string }) {
  if (outcome.kind === 'failed') {
    return (
      <Status testId={testId} tone="error">
        {what} could not be saved: {outcome.reason}.
      </Status>
    );
  }
  if (outcome.kind === 'handed-over') {
    return (
      <Status testId={testId} tone="ok">
        {what} was handed to your browser as {outcome.name}.
      </Status>
    );
  }
  return (
    <div className="mt-4 flex flex-wrap items-center gap-x-3 gap-y-2">
      <Status testId={testId} tone="ok">
        {what === 'The backup' ? 'Saved to ' : `${what} was saved to `}
        <code data-testid={`${testId}-path`} className="font-source-code-pro break-all text-gray-100">
          {outcome.path}
        </code>
      </Status>
      {shellSavesFiles() && (
        <button
          type="button"
          onClick={openBackupFolder}
          className="mt-4 flex items-center gap-1.5 rounded-lg bg-gray-800 px-3 py-1.5 text-sm text-gray-200 transition-colors hover:bg-gray-700"
        >
          <FolderOpen className="h-4 w-4" aria-hidden />
          Show in folder
        </button>
      )}
    </div>
  );
}
