import { useMemo, useState } from 'react';
import { VirtualKeyboard, type CapPaint } from '../../practice/VirtualKeyboard';
import type { KeyCap } from '../../practice/keyboardLayout';
import {
  HEAT_STEPS,
  combineFigures,
  describeKey,
  heatStep,
  hitInsteadText,
  keyName,
  msToWpm,
  type HeatMode,
  type KeyFigures,
} from '../logic/keyFigures';

const NEUTRAL: Pick<CapPaint, 'fill' | 'ink'> = { fill: '#374151', ink: '#9ca3af' };

/** The characters a cap types: its own, its shifted one, and a letter's capital (folded already). */
function capKeys(cap: KeyCap): string[] {
  return cap.sub ? [cap.value, cap.sub] : [cap.value];
}

function capName(cap: KeyCap): string {
  if (cap.value === ' ') return 'Space';
  return cap.sub ? `${cap.value} ${cap.sub}` : keyName(cap.value);
}

export function HeatMap({ figures, medianTime }: { figures: readonly KeyFigures[]; medianTime: number | null; selectedKey?: string | null; onSelectKey?: (key: string) => void }) {
  const [mode, setMode] = useState<HeatMode>('accuracy');
  const [inspected, setInspected] = useState<KeyCap | null>(null);
  const byKey = useMemo(() => new Map(figures.map((f) => [f.key, f])), [figures]);

  const capFigures = (cap: KeyCap): KeyFigures | null =>
    combineFigures(
      cap.value,
      capKeys(cap).flatMap((k) => byKey.get(k) ?? []),
    );

  const paint = (cap: KeyCap): CapPaint | null => {
    // Only keys that type a character have figures; the others stay plain.
    if ([...cap.value].length !== 1) return null;
    const f = capFigures(cap);
    const step = heatStep(f, mode, medianTime);
    const look = step === null ? NEUTRAL : HEAT_STEPS[step]!;
    return { fill: look.fill, ink: look.ink, label: describeKey(f, capName(cap)) };
  };

  const detail = inspected ? describeKey(capFigures(inspected), capName(inspected)) : 'Point at a key or move the focus to it to see its figures.';
  const toggle = (m: HeatMode, text: string) => (
    <button
      type="button"
      aria-pressed={mode === m}
      onClick={() => setMode(m)}
      className={`rounded-md px-3 py-1.5 text-sm ${mode === m ? 'bg-indigo-600 text-white' : 'text-gray-300 hover:bg-gray-700'}`}
    >
      {text}
    </button>
  );

  return (
    <div>
      <div className="mb-4 flex flex-wrap items-center justify-between gap-3">
        <div role="group" aria-label="Colour keys by" className="flex gap-1 rounded-lg border border-gray-700 bg-gray-800 p-1">
          {toggle('accuracy', 'Accuracy')}
          {toggle('speed', 'Speed')}
        </div>
        <Legend mode={mode} />
      </div>
      <VirtualKeyboard map={{ paint, onInspect: setInspected }} />
      <p data-testid="heat-detail" aria-live="polite" className="mt-3 min-h-6 text-center text-sm text-gray-300">
        {detail}
      </p>
      <details className="mt-3 text-sm text-gray-300">
        <summary className="cursor-pointer text-gray-400 hover:text-white">Figures for every key</summary>
        <KeyTableView figures={figures} />
      </details>
    </div>
  );
}

function Legend({ mode }: { mode: HeatMode }) {
  const ends = mode === 'accuracy' ? ['98% and more', 'under 88%'] : ['faster than usual', 'slower than usual'];
  return (
    <div className="flex items-center gap-2 text-xs text-gray-400" data-testid="heat-legend">
      <span>{ends[0]}</span>
      <span className="flex" aria-hidden>
        {HEAT_STEPS.map((s) => (
          <span key={s.fill} className="h-3 w-6 first:rounded-l last:rounded-r" style={{ backgroundColor: s.fill }} />
        ))}
      </span>
      <span>{ends[1]}</span>
      <span className="ml-2 flex items-center gap-1">
        <span aria-hidden className="inline-block h-3 w-4 rounded" style={{ backgroundColor: NEUTRAL.fill }} />
        not enough data
      </span>
    </div>
  );
}

function KeyTableView({ figures }: { figures: readonly KeyFigures[] }) {
  return (
    <table data-testid="key-table" className="mt-2 w-full text-left">
      <thead className="text-gray-400">
        <tr>
          <th className="py-1 pr-3 font-medium">Key</th>
          <th className="py-1 pr-3 font-medium">Presses</th>
          <th className="py-1 pr-3 font-medium">Accuracy</th>
          <th className="py-1 pr-3 font-medium">Time per press</th>
          <th className="py-1 font-medium">Hit instead</th>
        </tr>
      </thead>
      <tbody>
        {figures.map((f) => (
          <tr key={f.key} className="border-t border-gray-700/50">
            <th scope="row" className="py-1 pr-3 font-mono font-normal">
              {keyName(f.key)}
            </th>
            <td className="py-1 pr-3">{f.presses}</td>
            <td className="py-1 pr-3">{f.enough ? `${f.accuracy.toFixed(1)}%` : 'not enough data'}</td>
            <td className="py-1 pr-3">{f.ms === null ? '–' : `${Math.round(f.ms)} ms (${msToWpm(f.ms)} WPM)`}</td>
            <td className="py-1 font-mono">{hitInsteadText(f) || '–'}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
