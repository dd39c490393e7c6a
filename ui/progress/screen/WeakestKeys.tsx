import { keyName, type KeyFigures } from '../logic/keyFigures';

export function WeakestKeys({ weakest, medianTime }: { weakest: readonly KeyFigures[]; medianTime: number | null; selectedKey?: string | null; onSelectKey?: (key: string) => void }) {
  if (weakest.length === 0) {
    return <p className="text-gray-400">Keys are ranked once they have 20 presses each. Keep typing and they will appear here.</p>;
  }
  return (
    <ol data-testid="weakest-keys" className="grid grid-cols-2 gap-3 md:grid-cols-3 lg:grid-cols-5">
      {weakest.map((f, i) => (
        <li key={f.key} data-key={f.key} className="rounded-xl border border-gray-700 bg-gray-800/60 p-4">
          <div className="mb-2 flex items-baseline justify-between">
            <span className="text-xs text-gray-500">#{i + 1}</span>
            <span className="font-mono text-3xl font-bold text-white">{keyName(f.key)}</span>
          </div>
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
          </dl>
        </li>
      ))}
    </ol>
  );
}
