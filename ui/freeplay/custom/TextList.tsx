import { useId, useState } from 'react';
import { Link } from 'react-router';
import { ArrowRight } from 'lucide-react';
import type { CustomText } from '../../practice/logic/customTexts';
import { cutRuns, resumeAt } from '../logic/runs';

const small = 'inline-flex items-center gap-1.5 rounded-lg border border-gray-700 bg-gray-800 px-3 py-1.5 text-sm text-gray-200 transition-colors hover:bg-gray-700';
const dateFormat = new Intl.DateTimeFormat('en-US', { dateStyle: 'medium' });

export interface TextActions {
  readonly rename: (id: string, name: string) => void;
  readonly remove: (id: string) => void;
}

function Item({ text, actions }: { text: CustomText; actions: TextActions }) {
  const [mode, setMode] = useState<'shown' | 'renaming' | 'deleting'>('shown');
  const [name, setName] = useState(text.name);
  const inputId = useId();
  const runs = cutRuns(text.text).length;
  const at = resumeAt(text.run, runs);

  return (
    <li data-testid="custom-text" className="rounded-xl border border-gray-700 bg-gray-800/60 p-4">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <div className="min-w-0">
          <h3 className="truncate font-semibold text-white">{text.name}</h3>
          <p className="text-sm text-gray-400">
            <span data-testid="custom-text-run">
              Run {at + 1} of {runs}
            </span>{' '}
            · {text.text.length.toLocaleString('en-US')} characters · added {dateFormat.format(new Date(text.added))}
          </p>
        </div>
        {mode === 'shown' && (
          <div className="flex flex-wrap gap-2">
            <Link to={`/custom?text=${encodeURIComponent(text.id)}`} className={`${small} border-indigo-500/60 bg-indigo-600/80 text-white hover:bg-indigo-500`}>
              {at === 0 ? 'Start' : 'Continue'}
              <span className="sr-only"> “{text.name}”</span>
              <ArrowRight size={16} aria-hidden />
            </Link>
            <button type="button" className={small} onClick={() => setMode('renaming')}>
              Rename<span className="sr-only"> “{text.name}”</span>
            </button>
            <button type="button" className={small} onClick={() => setMode('deleting')}>
              Delete<span className="sr-only"> “{text.name}”</span>
            </button>
          </div>
        )}
      </div>
      {mode === 'renaming' && (
        <form
          className="mt-3 flex flex-wrap items-center gap-2"
          onSubmit={(e) => {
            e.preventDefault();
            if (name.trim() !== '') actions.rename(text.id, name);
            setMode('shown');
          }}
        >
          <label htmlFor={inputId} className="text-sm text-gray-300">
            New name
          </label>
          <input
            id={inputId}
            autoFocus
            value={name}
            maxLength={100}
            onChange={(e) => setName(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Escape') setMode('shown');
            }}
            className="min-w-[12rem] flex-1 rounded-lg border border-gray-600 bg-gray-900/80 px-3 py-1.5 text-gray-100 focus:border-indigo-400 focus:outline-none"
          />
          <button type="submit" className={small}>
            Save name
          </button>
          <button type="button" className={small} onClick={() => setMode('shown')}>
            Cancel
          </button>
        </form>
      )}
      {mode === 'deleting' && (
        <div role="alertdialog" aria-label={`Delete “${text.name}”?`} className="mt-3 flex flex-wrap items-center gap-2 rounded-lg border border-red-500/40 bg-red-950/40 p-3">
          <p className="mr-2 text-red-100">Delete “{text.name}” and where you are in it? This cannot be undone.</p>
          <button type="button" autoFocus className={`${small} border-red-500/60 bg-red-700 text-white hover:bg-red-600`} onClick={() => actions.remove(text.id)}>
            Yes, delete
          </button>
          <button type="button" className={small} onClick={() => setMode('shown')}>
            Cancel
          </button>
        </div>
      )}
    </li>
  );
}

/** The kept texts, each with where typing resumes, and rename and delete. */
export function TextList({ texts, actions }: { texts: readonly CustomText[]; actions: TextActions }) {
  return (
    <section aria-labelledby="text-list-title" data-section="text-list" className="glass mb-8 rounded-2xl p-6 shadow-lg">
      <h2 id="text-list-title" className="mb-4 font-tektur text-xl font-bold text-white">
        Kept texts ({texts.length})
      </h2>
      {texts.length === 0 ? (
        <p className="text-gray-400">No texts yet. Add one above: it is kept on this computer, and you can come back to it where you stopped.</p>
      ) : (
        <ul className="flex flex-col gap-3">
          {texts.map((t) => (
            <Item key={t.id} text={t} actions={actions} />
          ))}
        </ul>
      )}
    </section>
  );
}
