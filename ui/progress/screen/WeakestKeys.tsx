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
  'flex h-full w-full flex-col justify-start rounded-xl border p-4 text-left transition-colors focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-indigo-400';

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
                <span className="block space-y-1 text-sm">
                  <span className="flex justify-between gap-2">
                    <span className="text-gray-400">Misses</span>
                    <span className="text-gray-100">{f.missesPer100.toFixed(1)} per 100</span>
                  </span>
                  <span className="flex justify-between gap-2">
                    <span className="text-gray-400">Time</span>
                    <span className="text-gray-100">
                      {f.ms === null ? '–' : `${Math.round(f.ms)} ms`}
                      {f.ms !== null && medianTime ? <span className="text-gray-400"> ({Math.round((f.ms / medianTime) * 100)}% of usual)</span> : null}
                    </span>
                  </span>
                  <span className="flex justify-between gap-2">
                    <span className="text-gray-400">Presses</span>
                    <span className="text-gray-100">{f.presses}</span>
                  </span>
                  <span className="block">
                    <span className="text-gray-400">Hit instead</span>
                    <span data-testid="hit-instead" className="block font-mono text-gray-100">
                      {f.hitInstead.length === 0 ? 'nothing yet' : f.hitInstead.map((s) => `${keyName(s.key)} ×${s.count}`).join(', ')}
                    </span>
                  </span>
                  {shift && (
                    <span className="block">
                      <span className="text-gray-400">Right key, wrong Shift</span>
                      <span data-testid="shift-slips" className="block text-amber-200">
                        {shift}
                      </span>
                    </span>
                  )}
                </span>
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
