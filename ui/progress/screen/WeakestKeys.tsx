import { MIN_PRESSES, keyName, shiftText, type KeyFigures } from '../logic/keyFigures';

export interface WeakestKeysProps {
  readonly weakest: readonly KeyFigures[];
  readonly medianTime: number | null;
  /** Keys pressed fewer than MIN_PRESSES times and not in `weakest`: named, not ranked. */
  readonly fewPresses?: readonly KeyFigures[];
  readonly selectedKey: string | null;
  readonly onSelectKey: (key: string) => void;
}

const rowButton =
  'block h-full w-full rounded-xl border p-4 text-left transition-colors focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-indigo-400';

/** The weakest keys, weakest first; each a button that selects the key for the panels that follow it. */
export function WeakestKeys({ weakest, medianTime, fewPresses = [], selectedKey, onSelectKey }: WeakestKeysProps) {
  if (weakest.length === 0) {
    return <p className="text-gray-400">Keys are ranked once you have typed a few of them. Keep typing and they will appear here.</p>;
  }
  return (
    <>
      <ol data-testid="weakest-keys" className="grid grid-cols-2 gap-3 md:grid-cols-3 lg:grid-cols-5">
        {weakest.map((f, i) => {
          const selected = f.key === selectedKey;
          const shift = shiftText(f);
          return (
            <li key={f.key} data-key={f.key}>
              <button
                type="button"
                aria-pressed={selected}
                onClick={() => onSelectKey(f.key)}
                className={`${rowButton} ${selected ? 'border-indigo-400 bg-indigo-900/40' : 'border-gray-700 bg-gray-800/60 hover:border-gray-500'}`}
              >
                <span className="mb-2 flex items-baseline justify-between">
                  <span className="text-xs text-gray-400">#{i + 1}</span>
                  <span className="font-mono text-3xl font-bold text-white">{keyName(f.key)}</span>
                </span>
                {!f.enough && (
                  <span data-testid="needs-more" className="mb-2 block text-xs text-amber-200">
                    Needs more presses
                  </span>
                )}
                <dl className="space-y-1 text-sm">
                  <div className="flex justify-between gap-2">
                    <dt className="text-gray-400">Misses</dt>
                    <dd className="text-gray-100">{f.missesPer100.toFixed(1)} per 100</dd>
                  </div>
                  <div className="flex justify-between gap-2">
                    <dt className="text-gray-400">Time</dt>
                    <dd className="text-gray-100">
                      {f.ms === null ? '–' : `${Math.round(f.ms)} ms`}
                      {f.ms !== null && medianTime ? <span className="text-gray-400"> ({Math.round((f.ms / medianTime) * 100)}% of usual)</span> : null}
                    </dd>
                  </div>
                  <div className="flex justify-between gap-2">
                    <dt className="text-gray-400">Presses</dt>
                    <dd className="text-gray-100">{f.presses}</dd>
                  </div>
                  <div>
                    <dt className="text-gray-400">Hit instead</dt>
                    <dd data-testid="hit-instead" className="font-mono text-gray-100">
                      {f.hitInstead.length === 0 ? 'nothing yet' : f.hitInstead.map((s) => `${keyName(s.key)} ×${s.count}`).join(', ')}
                    </dd>
                  </div>
                  {shift && (
                    <div>
                      <dt className="text-gray-400">Right key, wrong Shift</dt>
                      <dd data-testid="shift-slips" className="text-amber-200">
                        {shift}
                      </dd>
                    </div>
                  )}
                </dl>
              </button>
            </li>
          );
        })}
      </ol>
      {fewPresses.length > 0 && (
        <p data-testid="few-presses" className="mt-3 text-sm text-gray-400">
          Needs more presses (under {MIN_PRESSES}) to say much: {fewPresses.map((f) => `${keyName(f.key)} (${f.presses})`).join(', ')}
        </p>
      )}
    </>
  );
}
