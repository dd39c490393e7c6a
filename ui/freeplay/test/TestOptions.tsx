import { TEST_SECONDS, type TestSeconds, type WordSet } from '../../practice/logic/testResults';

export interface TestSetup {
  readonly seconds: TestSeconds;
  readonly words: WordSet;
  readonly punctuation: boolean;
}

const WORD_LABELS: Record<WordSet, string> = { common: 'Common words', more: 'More words' };

const choice = (on: boolean) =>
  `rounded-lg px-3 py-1.5 text-sm transition-colors ${on ? 'bg-indigo-600 text-white' : 'text-gray-300 hover:bg-gray-700 hover:text-white'}`;

/** Duration, word set and punctuation; any change starts a new test. */
export function TestOptions({ setup, onChange }: { setup: TestSetup; onChange: (next: TestSetup) => void }) {
  return (
    <div className="glass mb-6 flex flex-wrap items-center gap-x-6 gap-y-3 rounded-lg px-4 py-3">
      <div role="group" aria-label="Duration" className="flex items-center gap-1">
        <span aria-hidden className="mr-2 text-sm text-gray-400">
          Time
        </span>
        {TEST_SECONDS.map((s) => (
          <button key={s} type="button" aria-pressed={setup.seconds === s} className={choice(setup.seconds === s)} onClick={() => onChange({ ...setup, seconds: s })}>
            {s} s
          </button>
        ))}
      </div>
      <div role="group" aria-label="Words" className="flex items-center gap-1">
        {(['common', 'more'] as const).map((w) => (
          <button key={w} type="button" aria-pressed={setup.words === w} className={choice(setup.words === w)} onClick={() => onChange({ ...setup, words: w })}>
            {WORD_LABELS[w]}
          </button>
        ))}
      </div>
      <label className="flex items-center gap-2 text-sm text-gray-300">
        <input
          type="checkbox"
          checked={setup.punctuation}
          onChange={(e) => onChange({ ...setup, punctuation: e.target.checked })}
          className="h-4 w-4 accent-indigo-500"
        />
        Punctuation and capitals
      </label>
    </div>
  );
}

export { WORD_LABELS };
