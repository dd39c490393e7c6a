import { MIN_PAIR_SAMPLES, type PairFigures } from '../logic/keyFigures';
import { pairName } from '../logic/drill';

export interface SlowestPairsProps {
  readonly slowest: readonly PairFigures[];
  readonly medianTime: number | null;
  readonly selectedPair: string | null;
  readonly onSelectPair: (pair: string) => void;
}

/** The slowest letter pairs inside words, slowest first; each a button that selects the pair. */
export function SlowestPairs({ slowest, medianTime, selectedPair, onSelectPair }: SlowestPairsProps) {
  if (slowest.length === 0) {
    return (
      <p data-testid="slowest-pairs-empty" className="text-gray-400">
        Letter pairs are ranked once each has been typed {MIN_PAIR_SAMPLES} times inside words.
      </p>
    );
  }
  return (
    <ol data-testid="slowest-pairs" className="grid grid-cols-2 gap-2 sm:grid-cols-3 lg:grid-cols-5">
      {slowest.map((p, i) => {
        const selected = p.pair === selectedPair;
        return (
          <li key={p.pair} data-pair={p.pair}>
            <button
              type="button"
              aria-pressed={selected}
              onClick={() => onSelectPair(p.pair)}
              className={`flex h-full w-full items-baseline justify-between gap-2 rounded-lg border px-3 py-2 text-left text-sm focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-indigo-400 ${
                selected ? 'border-indigo-400 bg-indigo-900/40' : 'border-gray-700 bg-gray-800/60 hover:border-gray-500'
              }`}
            >
              <span className="text-xs text-gray-400">#{i + 1}</span>
              <span className="font-mono text-xl font-bold text-white">{pairName(p.pair)}</span>
              <span className="text-gray-100" title={p.ms !== null && medianTime ? `${Math.round((p.ms / medianTime) * 100)}% of your usual pair time` : undefined}>
                {p.ms === null ? '–' : `${Math.round(p.ms)} ms`}
              </span>
              <span className="text-xs text-gray-400">×{p.hits}</span>
            </button>
          </li>
        );
      })}
    </ol>
  );
}
