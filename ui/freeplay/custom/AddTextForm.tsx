import { useEffect, useId, useMemo, useRef, useState, type ChangeEvent } from 'react';
import { CircleAlert, FolderOpen } from 'lucide-react';
import { checkSource, decodeTextFile, leftOutLine, prepareText, type PrepareOptions } from '../logic/prepare';
import { useCurrentLayout } from '../../practice/currentLayout';
import { typable } from '../../practice/logic/layoutApi';
import { cutRuns } from '../logic/runs';

export interface NewText {
  readonly name: string;
  readonly text: string;
  readonly options: PrepareOptions;
}

/** The preview shows this much of a long text; the rest is typed all the same. */
const PREVIEW_CHARS = 1500;

const inputClass =
  'w-full rounded-lg border border-gray-600 bg-gray-900/80 px-3 py-2 text-gray-100 placeholder:text-gray-400 focus:border-indigo-400 focus:outline-none';
const secondary =
  'inline-flex items-center gap-2 rounded-lg border border-gray-700 bg-gray-800 px-4 py-2 text-gray-200 transition-colors hover:bg-gray-700';

/** A name from the first words of a text, for a pasted text. */
function nameFrom(text: string): string {
  const words = text.trim().split(/\s+/).slice(0, 6).join(' ');
  return words.length > 40 ? `${words.slice(0, 40)}…` : words;
}

async function readFile(file: File): Promise<{ text: string } | { problem: string }> {
  let bytes: Uint8Array;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    return { problem: `The file could not be read (${error instanceof Error ? error.message : String(error)}).` };
  }
  const decoded = decodeTextFile(bytes);
  return decoded.ok ? { text: decoded.text } : { problem: decoded.problem };
}

/**
 * Paste a text or open a .txt file (the window also takes one dropped on it), see it prepared,
 * and keep it. `full` says why no more can be kept.
 */
export function AddTextForm({ onAdd, full }: { onAdd: (text: NewText) => string | null; full: string | null }) {
  const ids = { name: useId(), text: useId(), file: useId() };
  const fileInput = useRef<HTMLInputElement>(null);
  const [source, setSource] = useState('');
  const [name, setName] = useState('');
  const [named, setNamed] = useState(false);
  const [options, setOptions] = useState<PrepareOptions>({ keepCapitals: true, keepPunctuation: true });
  const [problem, setProblem] = useState<string | null>(null);
  const [dropping, setDropping] = useState(false);

  const { layout } = useCurrentLayout();
  const check = useMemo(() => (source === '' ? null : checkSource(source)), [source]);
  // What the chosen layout cannot type is left out, so every kept character has a key.
  const prepared = useMemo(
    () => (check?.ok ? prepareText(check.text, options, (char) => typable(layout, char)) : null),
    [check, options, layout],
  );
  const runs = useMemo(() => (prepared ? cutRuns(prepared.text).length : 0), [prepared]);

  const take = (text: string, fileName: string | null) => {
    setProblem(null);
    setSource(text);
    if (!named || fileName !== null) {
      setName(fileName ?? nameFrom(text));
      setNamed(fileName !== null);
    }
  };

  const open = async (file: File) => {
    const read = await readFile(file);
    if ('problem' in read) {
      setSource('');
      setProblem(`“${file.name}”: ${read.problem}`);
    } else take(read.text, file.name.replace(/\.txt$/i, '') || file.name);
  };

  // A file dropped anywhere on the window is opened as if chosen.
  useEffect(() => {
    const over = (event: DragEvent) => {
      if (!event.dataTransfer?.types.includes('Files')) return;
      event.preventDefault();
      setDropping(true);
    };
    const leave = (event: DragEvent) => {
      if (event.relatedTarget === null) setDropping(false);
    };
    const drop = (event: DragEvent) => {
      const file = event.dataTransfer?.files[0];
      if (!file) return;
      event.preventDefault();
      setDropping(false);
      void open(file);
    };
    window.addEventListener('dragover', over);
    window.addEventListener('dragleave', leave);
    window.addEventListener('drop', drop);
    return () => {
      window.removeEventListener('dragover', over);
      window.removeEventListener('dragleave', leave);
      window.removeEventListener('drop', drop);
    };
  });

  const onFile = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    event.target.value = '';
    if (file) void open(file);
  };

  const shownProblem = problem ?? (check && !check.ok ? check.problem : null) ?? (prepared && prepared.text === '' ? 'Nothing is left to type: the text holds no characters this keyboard types.' : null);
  const canSave = prepared !== null && prepared.text !== '' && name.trim() !== '' && full === null && shownProblem === null;
  const left = prepared ? leftOutLine(prepared.leftOut) : null;

  const save = () => {
    if (!prepared || !canSave) return;
    const refused = onAdd({ name: name.trim(), text: prepared.text, options });
    if (refused !== null) setProblem(refused);
  };

  return (
    <section aria-labelledby="add-text-title" data-section="add-text" className={`glass mb-8 rounded-2xl p-6 shadow-lg ${dropping ? 'ring-2 ring-indigo-400' : ''}`}>
      <h2 id="add-text-title" className="mb-1 font-tektur text-xl font-bold text-white">
        Add a text
      </h2>
      <p className="mb-4 text-sm text-gray-400">Paste a text, open a .txt file or drop one on the window. UTF-8, up to 50,000 characters.</p>
      <div className="mb-3 flex flex-wrap items-center gap-3">
        <button type="button" className={secondary} onClick={() => fileInput.current?.click()}>
          <FolderOpen size={18} aria-hidden />
          Open a .txt file
        </button>
        <input ref={fileInput} id={ids.file} type="file" accept=".txt,text/plain" className="sr-only" tabIndex={-1} aria-label="Text file" onChange={onFile} />
      </div>
      <label htmlFor={ids.text} className="mb-1 block text-sm text-gray-300">
        Text
      </label>
      <textarea
        id={ids.text}
        data-testid="custom-source"
        value={source}
        onChange={(e) => take(e.target.value, null)}
        rows={6}
        placeholder="Paste your text here"
        className={`${inputClass} mb-3 font-mono text-sm`}
      />
      <div className="mb-4 flex flex-wrap items-end gap-6">
        <div className="min-w-[16rem] flex-1">
          <label htmlFor={ids.name} className="mb-1 block text-sm text-gray-300">
            Name
          </label>
          <input
            id={ids.name}
            value={name}
            maxLength={100}
            onChange={(e) => {
              setName(e.target.value);
              setNamed(true);
            }}
            className={inputClass}
          />
        </div>
        <label className="flex items-center gap-2 pb-2 text-sm text-gray-300">
          <input type="checkbox" checked={options.keepCapitals} onChange={(e) => setOptions({ ...options, keepCapitals: e.target.checked })} className="h-4 w-4 accent-indigo-500" />
          Keep capitals
        </label>
        <label className="flex items-center gap-2 pb-2 text-sm text-gray-300">
          <input type="checkbox" checked={options.keepPunctuation} onChange={(e) => setOptions({ ...options, keepPunctuation: e.target.checked })} className="h-4 w-4 accent-indigo-500" />
          Keep punctuation
        </label>
      </div>

      {shownProblem !== null && (
        <p role="alert" data-testid="custom-problem" className="mb-4 flex items-start gap-2 rounded-lg border border-red-500/40 bg-red-950/40 px-3 py-2 text-red-200">
          <CircleAlert size={18} className="mt-0.5 shrink-0" aria-hidden />
          {shownProblem}
        </p>
      )}
      {full !== null && (
        <p role="status" className="mb-4 text-amber-200">
          {full}
        </p>
      )}

      {prepared && prepared.text !== '' && (
        <div data-testid="custom-preview" className="mb-4">
          <h3 className="mb-2 text-sm font-semibold text-gray-200">
            Preview: what you will type
          </h3>
          <p data-testid="custom-preview-text" className="max-h-48 overflow-y-auto rounded-lg border border-gray-700 bg-gray-900/80 p-3 font-mono text-sm break-words whitespace-pre-wrap text-gray-200">
            {prepared.text.length > PREVIEW_CHARS ? `${prepared.text.slice(0, PREVIEW_CHARS)}…` : prepared.text}
          </p>
          <p data-testid="custom-counts" className="mt-2 text-sm text-gray-300">
            {prepared.text.length.toLocaleString('en-US')} characters in {runs} {runs === 1 ? 'run' : 'runs'}
          </p>
          {left !== null && (
            <p data-testid="custom-left-out" className="mt-1 text-sm text-amber-200">
              {left}
            </p>
          )}
        </div>
      )}
      <button
        type="button"
        disabled={!canSave}
        onClick={save}
        className="rounded-lg bg-linear-to-r from-indigo-600 to-purple-600 px-5 py-2.5 font-medium text-white shadow-lg shadow-indigo-600/20 hover:from-indigo-500 hover:to-purple-500 disabled:cursor-not-allowed disabled:opacity-50"
      >
        Save and start typing
      </button>
    </section>
  );
}
