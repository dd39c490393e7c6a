import { useEffect, useRef, useState } from 'react';
import { keyStatsStore } from '../../practice/keyStatsStore';
import { useCurrentLayout } from '../../practice/currentLayout';
import { layoutRuns, withoutLayout } from './logic/resetStatistics';
import { backUpNow } from './backUpNow';
import { SaveResult, Status } from './status';
import type { SaveOutcome } from './saveFile';

type ResetState =
  | { readonly step: 'idle' }
  | { readonly step: 'asking'; readonly runs: number }
  | { readonly step: 'resetting' }
  | { readonly step: 'done'; readonly earlier: SaveOutcome }
  | { readonly step: 'failed'; readonly reason: string; readonly earlier: SaveOutcome | null }
  | { readonly step: 'nothing' };


/**
 * Clears the statistics of the current keyboard layout, after asking and after saving every
 * stored value to a backup file, as a restore does. Level and story progress are not touched.
 */
export function ResetStatistics({ busy, onReset }: { busy: boolean; onReset: () => void }) {
  const [state, setState] = useState<ResetState>({ step: 'idle' });
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);
  const { choice, layout } = useCurrentLayout();
  const LAYOUT = choice.id;
  const name = layout.name;

  function ask() {
    const runs = layoutRuns(keyStatsStore.read(), LAYOUT);
    setState(runs === 0 ? { step: 'nothing' } : { step: 'asking', runs });
  }

  async function reset() {
    setState({ step: 'resetting' });
    const earlier = await backUpNow();
    if (!alive.current) return;
    if (earlier.kind === 'failed') {
      setState({ step: 'failed', reason: `your progress could not be backed up first (${earlier.reason})`, earlier });
      return;
    }
    // Read again: a run may have been recorded while the file was written.
    if (!keyStatsStore.replace(withoutLayout(keyStatsStore.read(), LAYOUT))) {
      setState({ step: 'failed', reason: 'the statistics could not be saved', earlier });
      return;
    }
    onReset();
    setState({ step: 'done', earlier });
  }

  const runs = (n: number) => `${n.toLocaleString('en-US')} ${n === 1 ? 'run' : 'runs'}`;
  return (
    <div data-testid="reset-statistics" className="mt-6 border-t border-gray-700/60 pt-5">
      <h3 className="mb-1 font-medium text-white">Reset statistics</h3>
      <p className="mb-3 text-sm text-gray-400">
        Start the per-key figures, history and calendar of the {name} layout afresh. Level and story progress stay as they are.
      </p>
      {state.step === 'asking' ? (
        <div role="group" aria-label="Confirm the reset" className="rounded-xl border border-amber-500/40 bg-gray-900/60 p-4">
          <p className="mb-3 text-sm text-gray-200">
            Remove the statistics of {runs(state.runs)} on the {name} layout? Everything stored is first saved to a backup file, so this can be
            undone by restoring it.
          </p>
          <div className="flex flex-wrap gap-3">
            <button
              type="button"
              data-testid="reset-confirm"
              onClick={() => void reset()}
              className="rounded-xl bg-red-800 px-4 py-2 font-medium text-white transition-colors hover:bg-red-900"
            >
              Reset {runs(state.runs)}
            </button>
            <button
              type="button"
              autoFocus
              onClick={() => setState({ step: 'idle' })}
              className="rounded-xl bg-gray-800 px-4 py-2 text-gray-200 transition-colors hover:bg-gray-700"
            >
              Cancel
            </button>
          </div>
        </div>
      ) : (
        <button
          type="button"
          data-testid="reset-start"
          disabled={busy || state.step === 'resetting'}
          onClick={ask}
          className="flex items-center gap-2 rounded-xl border border-gray-700 bg-gray-800 px-4 py-2 text-sm text-gray-100 transition-colors hover:bg-gray-700 disabled:opacity-50"
        >
          Reset statistics
        </button>
      )}
      {state.step === 'nothing' && <Status testId="reset-status">There are no statistics to reset.</Status>}
      {state.step === 'resetting' && <Status testId="reset-status">Saving a backup, then resetting…</Status>}
      {state.step === 'done' && (
        <>
          <Status testId="reset-status" tone="ok">
            The statistics of the {name} layout were reset.
          </Status>
          <SaveResult outcome={state.earlier} what="Your progress before the reset" testId="reset-earlier" />
        </>
      )}
      {state.step === 'failed' && (
        <Status testId="reset-status" tone="error">
          Nothing was reset: {state.reason}. Your statistics were left as they were.
        </Status>
      )}
    </div>
  );
}
