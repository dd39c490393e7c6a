import { useEffect, useId, useMemo, useRef, useState } from 'react';
import { motion, useIsPresent } from 'motion/react';
import { X } from 'lucide-react';
import { useFocusTrap } from '../frame/useFocusTrap';
import { chooseLayout, noteLayoutChooser, useCurrentLayout } from './currentLayout';
import { keyboardRows } from './keyboardLayout';
import { DEAD, LAYOUT_IDS, layoutById, type LayoutId, type ShapeId } from './logic/layoutApi';
import { defaultShapeOf, layoutName, type LayoutChoice } from './logic/layoutChoice';
import { allLayouts, detectLayout, detectStep, nextProbe, PROBE_CODES, type KeyPair } from './logic/layoutDetect';

interface Detecting {
  readonly pairs: readonly KeyPair[];
  /** The key to press next; null once Detect is over. */
  readonly probe: string | null;
  /** The layout found, once it is. */
  readonly found?: LayoutId;
  readonly note: string;
}

const FIRST_PROBE: Detecting = { pairs: [], probe: nextProbe(allLayouts(), new Set()), note: 'Press the highlighted key.' };

/** What the browser says of the system's layout, where it can (not in WebKitGTK): a layout to pre-select. */
async function systemLayoutGuess(): Promise<LayoutId | null> {
  const kb = (navigator as Navigator & { keyboard?: { getLayoutMap?: () => Promise<ReadonlyMap<string, string>> } }).keyboard;
  if (!kb?.getLayoutMap) return null;
  try {
    const map = await kb.getLayoutMap();
    const pairs = PROBE_CODES.flatMap((code) => {
      const key = map.get(code);
      return key ? [{ code, key }] : [];
    });
    return detectLayout(allLayouts(), pairs);
  } catch {
    return null;
  }
}

/** One step of Detect: the pair a press gave, and what to ask for next. */
function afterPress(state: Detecting, pair: KeyPair): Detecting {
  const pairs = [...state.pairs, pair];
  const step = detectStep(allLayouts(), pairs);
  switch (step.kind) {
    case 'ask':
      return { pairs, probe: step.probe, note: pair.key === DEAD ? 'That key waits for an accent. Now press this one.' : 'And now this one.' };
    case 'found':
      return { pairs, probe: null, found: step.layout.id, note: `Your keyboard types as ${step.layout.name}.` };
    case 'none':
      return { pairs, probe: null, note: 'Your keyboard matches none of the layouts here. Choose the nearest one by hand.' };
  }
}

/** The keyboard's outline with one key marked: where to press, whatever the caps say. */
function ProbePicture({ shape, probe }: { shape: ShapeId; probe: string | null }) {
  const rows = useMemo(() => keyboardRows(layoutById('us')!, shape, 'full'), [shape]);
  return (
    <div aria-hidden className="flex flex-col items-center gap-1" data-probe-picture>
      {rows.map((row, r) => (
        <div key={r} className="flex h-5 gap-0.5">
          {row.map((cap, i) => (
            <span
              key={i}
              data-probe={cap.code === probe ? 'true' : undefined}
              data-code-probe={cap.code}
              className={`block shrink-0 rounded-sm ${cap.tall ? 'h-[42px]' : 'h-5'} ${cap.width === 'space' ? 'w-24' : cap.width === 'wide' ? 'w-8' : 'w-5'} ${
                cap.spacer ? '' : cap.code === probe ? 'bg-amber-400' : 'bg-gray-700'
              }`}
            />
          ))}
        </div>
      ))}
    </div>
  );
}

/**
 * The keyboard layout chooser: the layouts, the keyboard's shape, emulation, and Detect, which
 * finds the system's layout from a few keys pressed. Modal for the keyboard; the typing run
 * hears nothing while it is open.
 */
export function LayoutChooser({ onClose }: { onClose: () => void }) {
  const { choice, unchosen } = useCurrentLayout();
  const [draft, setDraft] = useState<LayoutChoice>(choice);
  const [detecting, setDetecting] = useState<Detecting | null>(null);
  const panel = useRef<HTMLDivElement>(null);
  const titleId = useId();
  const { close } = useFocusTrap([panel], onClose, { present: useIsPresent() });

  useEffect(() => {
    noteLayoutChooser(true);
    return () => noteLayoutChooser(false);
  }, []);

  useEffect(() => {
    if (!unchosen) return;
    let live = true;
    void systemLayoutGuess().then((id) => {
      if (live && id !== null) setDraft((d) => ({ ...d, id, shape: defaultShapeOf(id) }));
    });
    return () => {
      live = false;
    };
  }, [unchosen]);

  // While detecting, every character key is a sample; Escape and Tab keep their jobs.
  useEffect(() => {
    if (detecting === null || detecting.probe === null) return;
    const onKey = (e: KeyboardEvent) => {
      // A dead key types nothing yet names its position: it is a sample too.
      const typed = [...e.key].length === 1 || e.key === DEAD;
      if (e.key === 'Escape' || e.key === 'Tab' || e.ctrlKey || e.altKey || e.metaKey || !typed || e.code === '') return;
      e.preventDefault();
      e.stopPropagation();
      const next = afterPress(detecting, { code: e.code, key: e.key });
      setDetecting(next);
      const found = next.found === undefined ? undefined : layoutById(next.found);
      if (found) setDraft((d) => ({ id: found.id, shape: d.id === found.id ? d.shape : found.defaultShape, emulate: false }));
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [detecting]);

  const save = () => {
    chooseLayout(draft);
    close();
  };

  const radio = 'h-4 w-4 accent-indigo-500';
  return (
    <motion.div
      className="fixed inset-0 z-50 flex overflow-y-auto bg-black/60 px-4 pt-18 pb-4"
      initial={{ opacity: 0 }}
      animate={{ opacity: 1 }}
      exit={{ opacity: 0 }}
      onClick={(e) => {
        if (e.target === e.currentTarget) close();
      }}
    >
      <motion.div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-layout-chooser
        className="relative m-auto w-full max-w-xl rounded-2xl border border-gray-800 bg-gray-900 p-6 text-gray-300 shadow-2xl"
        initial={{ scale: 0.95, opacity: 0 }}
        animate={{ scale: 1, opacity: 1 }}
        exit={{ scale: 0.95, opacity: 0 }}
      >
        <button type="button" aria-label="Close" onClick={close} className="absolute top-4 right-4 rounded-full bg-gray-800 p-2 hover:bg-gray-700">
          <X className="h-5 w-5 text-gray-400" />
        </button>
        <h2 id={titleId} className="mb-4 pr-12 text-2xl font-bold text-white">
          Keyboard layout
        </h2>

        <fieldset className="mb-4">
          <legend className="mb-2 text-sm text-gray-400">The layout you learn</legend>
          <div className="grid grid-cols-2 gap-x-4 gap-y-1 md:grid-cols-3">
            {LAYOUT_IDS.map((id) => (
              <label key={id} className="flex items-center gap-2 py-0.5">
                <input
                  type="radio"
                  name="layout"
                  className={radio}
                  checked={draft.id === id}
                  onChange={() => setDraft((d) => ({ ...d, id, shape: defaultShapeOf(id) }))}
                />
                {layoutName(id)}
              </label>
            ))}
          </div>
        </fieldset>

        <fieldset className="mb-4 flex items-center gap-4">
          <legend className="mb-2 text-sm text-gray-400">Keyboard shape</legend>
          {(['ansi', 'iso'] as const).map((shape) => (
            <label key={shape} className="flex items-center gap-2">
              <input type="radio" name="shape" className={radio} checked={draft.shape === shape} onChange={() => setDraft((d) => ({ ...d, shape }))} />
              {shape === 'ansi' ? 'ANSI (wide Enter)' : 'ISO (tall Enter, extra key by Shift)'}
            </label>
          ))}
        </fieldset>

        <label className="mb-4 flex items-start gap-2">
          <input type="checkbox" className={`${radio} mt-1`} checked={draft.emulate} onChange={(e) => setDraft((d) => ({ ...d, emulate: e.target.checked }))} />
          <span>
            Emulate this layout
            <span className="block text-sm text-gray-400">For a keyboard the system keeps on another layout: keys type what this layout has in their place.</span>
          </span>
        </label>

        <div className="mb-5 rounded-xl border border-gray-800 bg-gray-950/50 p-3">
          <div className="flex items-center justify-between gap-3">
            <p className="text-sm text-gray-400" role="status">
              {detecting === null ? 'Not sure which layout your system uses?' : detecting.note}
            </p>
            <button type="button" onClick={() => setDetecting(FIRST_PROBE)} className="shrink-0 rounded-lg bg-gray-800 px-3 py-1.5 text-sm hover:bg-gray-700">
              {detecting === null ? 'Detect' : 'Detect again'}
            </button>
          </div>
          {detecting !== null && detecting.probe !== null && (
            <div className="mt-3">
              <ProbePicture shape={draft.shape} probe={detecting.probe} />
            </div>
          )}
        </div>

        <div className="flex justify-end gap-2">
          <button type="button" onClick={close} className="rounded-lg bg-gray-800 px-4 py-2 hover:bg-gray-700">
            Cancel
          </button>
          <button type="button" onClick={save} className="rounded-lg bg-indigo-600 px-4 py-2 font-medium text-white hover:bg-indigo-500">
            Use {layoutName(draft.id)}
          </button>
        </div>
      </motion.div>
    </motion.div>
  );
}
