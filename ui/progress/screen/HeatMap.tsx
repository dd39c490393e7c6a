import { useId, useMemo, useRef, useState, useSyncExternalStore, type CSSProperties, type KeyboardEvent } from 'react';
import { NARROW_BELOW, keyboardRows, type KeyCap, type KeyWidth } from '../../practice/keyboardLayout';
import type { Layout, ShapeId } from '../../practice/logic/layoutApi';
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
import { firstCell, moveIn, moveOfKey, type GridKey, type GridPlace } from '../logic/keyGrid';

const NEUTRAL = { fill: '#374151', ink: '#9ca3af' } as const;

/** Widths in key units: the on-screen keyboard's 48, 80 and 256 px. */
const UNITS: Record<KeyWidth, number> = { normal: 1, wide: 80 / 48, space: 256 / 48 };
/** Space between keys in a row, px. */
const GAP = 2;
/** Label sizes: the keyboard's small and extra-small text, shrinking with the keys. */
const LABEL_SIZE = 'min(0.875rem, calc(var(--key-unit) * 0.34))';
const PAIR_SIZE = 'min(0.75rem, calc(var(--key-unit) * 0.28))';

// The map follows the window both ways: compact below the narrow width, full from it. It has no
// layout button, so unlike the typing keyboard it never keeps the compact layout by choice.
const narrowQuery = `(max-width: ${NARROW_BELOW - 0.02}px)`;
const subscribeNarrow = (onChange: () => void) => {
  const list = window.matchMedia(narrowQuery);
  list.addEventListener('change', onChange);
  return () => list.removeEventListener('change', onChange);
};
const isNarrow = () => window.matchMedia(narrowQuery).matches;

/** The characters a cap types: its own and its shifted one (a letter's capital is folded already). */
function capKeys(cap: KeyCap): string[] {
  return cap.sub ? [cap.value, cap.sub] : [cap.value];
}

function capName(cap: KeyCap): string {
  if (cap.value === ' ') return 'Space';
  return cap.sub ? `${cap.value} ${cap.sub}` : keyName(cap.value);
}

/** Only keys that type a character have figures; the others are drawn for the shape alone. */
const hasFigures = (cap: KeyCap) => [...cap.value].length === 1;

export interface HeatMapProps {
  /** The layout the figures were typed on, drawn on its keyboard's shape. */
  layout: Layout;
  shape: ShapeId;
  figures: readonly KeyFigures[];
  medianTime: number | null;
  /** The key whose figures are looked at (a cap's own character, lower case), or null. */
  selectedKey: string | null;
  onSelectKey: (key: string) => void;
}

/**
 * The keyboard coloured by each key's figures. Keyboard users reach it with one Tab and move
 * through it with the arrow keys, Home and End (a grid with one focusable cap); the cap moved to
 * or clicked is the selected key.
 */
export function HeatMap({ layout, shape, figures, medianTime, selectedKey, onSelectKey }: HeatMapProps) {
  const [mode, setMode] = useState<HeatMode>('accuracy');
  const [pointed, setPointed] = useState<KeyCap | null>(null);
  const narrow = useSyncExternalStore(subscribeNarrow, isNarrow);
  // Room kept under a tall key is left out: every cap of the map is a key with a place in the grid.
  const rows = useMemo(
    () => keyboardRows(layout, shape, narrow ? 'compact' : 'full').map((row) => row.filter((cap) => !cap.spacer)),
    [layout, shape, narrow],
  );
  const byKey = useMemo(() => new Map(figures.map((f) => [f.key, f])), [figures]);
  const grid = useMemo<GridKey[][]>(() => rows.map((row) => row.map((cap) => ({ units: UNITS[cap.width], cell: hasFigures(cap) }))), [rows]);
  // The widest row in units and the most gaps in a row: what the box must hold across.
  const widest = Math.max(...rows.map((row) => row.reduce((sum, cap) => sum + UNITS[cap.width], 0)));
  const gaps = Math.max(...rows.map((row) => row.length - 1)) * GAP;
  const box = useRef<HTMLDivElement>(null);
  const detailId = useId();

  const capFigures = (cap: KeyCap): KeyFigures | null =>
    combineFigures(
      cap.value,
      capKeys(cap).flatMap((k) => byKey.get(k) ?? []),
    );

  const placeOf = (key: string | null): GridPlace | null => {
    if (key === null) return null;
    for (let row = 0; row < rows.length; row++) {
      const col = rows[row]!.findIndex((cap) => hasFigures(cap) && cap.value === key);
      if (col !== -1) return { row, col };
    }
    return null;
  };
  // The one cap in the Tab order: the selected key's, else the first. A key the compact layout
  // lacks (a digit, after the window narrowed) stays selected, and the first cap takes the Tab.
  const selected = placeOf(selectedKey);
  const active = selected ?? firstCell(grid);

  const select = (place: GridPlace) => {
    const cap = rows[place.row]![place.col]!;
    onSelectKey(cap.value);
    box.current?.querySelector<HTMLElement>(`[data-row="${place.row}"][data-col="${place.col}"]`)?.focus();
  };

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const move = moveOfKey(e.key, e.ctrlKey || e.metaKey);
    if (!move || !active) return;
    e.preventDefault();
    select(moveIn(grid, active, move));
  };

  const shown = pointed ?? (selected ? rows[selected.row]![selected.col]! : null);
  const detail = shown ? describeKey(capFigures(shown), capName(shown)) : 'Point at a key, or select one with the arrow keys, to see its figures.';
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

  // One key unit: 48 px where there is room, less where the box is narrower, so the widest row
  // always fits (container units of the keys' box).
  const unit = `min(3rem, (100cqw - ${gaps}px) / ${widest.toFixed(4)})`;

  return (
    <div>
      <div className="mb-4 flex flex-wrap items-center justify-between gap-3">
        <div role="group" aria-label="Color keys by" className="flex gap-1 rounded-lg border border-gray-700 bg-gray-800 p-1">
          {toggle('accuracy', 'Accuracy')}
          {toggle('speed', 'Speed')}
        </div>
        <Legend mode={mode} />
      </div>
      <div data-heat-map data-layout={narrow ? 'compact' : 'full'} className="mx-auto w-full max-w-4xl rounded-xl border border-gray-700/50 bg-gray-900/70 p-3 shadow-lg shadow-black/20 md:p-6">
        <div
          ref={box}
          role="grid"
          aria-label={`Keyboard heat map by ${mode}`}
          aria-describedby={detailId}
          onKeyDown={onKeyDown}
          className="@container flex flex-col items-center gap-1.5"
          style={{ '--key-unit': unit } as CSSProperties}
        >
          {rows.map((row, r) => (
            <div key={r} role="row" className="flex justify-center" style={{ gap: GAP }}>
              {row.map((cap, c) => {
                const width = `calc(var(--key-unit) * ${UNITS[cap.width].toFixed(4)})`;
                if (!hasFigures(cap)) {
                  return (
                    <div
                      key={c}
                      aria-hidden
                      data-key={cap.value}
                      style={{ width, fontSize: LABEL_SIZE }}
                      className="flex h-(--key-unit) shrink-0 items-center justify-center rounded-md border border-gray-700 bg-gray-800 font-mono text-gray-400"
                    >
                      {cap.label}
                    </div>
                  );
                }
                const f = capFigures(cap);
                const step = heatStep(f, mode, medianTime);
                const look = step === null ? NEUTRAL : HEAT_STEPS[step]!;
                const label = describeKey(f, capName(cap));
                const isActive = active?.row === r && active.col === c;
                const isSelected = selected?.row === r && selected.col === c;
                return (
                  <div
                    key={c}
                    role="gridcell"
                    tabIndex={isActive ? 0 : -1}
                    aria-selected={isSelected}
                    aria-label={label}
                    title={label}
                    data-key={cap.value}
                    data-fill={look.fill}
                    data-selected={isSelected ? 'true' : undefined}
                    data-row={r}
                    data-col={c}
                    onClick={() => select({ row: r, col: c })}
                    onFocus={() => {
                      if (!isSelected) onSelectKey(cap.value);
                    }}
                    onMouseEnter={() => setPointed(cap)}
                    onMouseLeave={() => setPointed(null)}
                    style={{ width, backgroundColor: look.fill, color: look.ink }}
                    className={`relative flex h-(--key-unit) shrink-0 cursor-pointer items-center justify-center rounded-md border border-white/15 font-mono outline-none select-none focus-visible:ring-2 focus-visible:ring-indigo-300 focus-visible:ring-offset-2 focus-visible:ring-offset-gray-900 ${
                      isSelected ? 'z-10 font-bold outline-3 outline-offset-1 outline-white' : ''
                    }`}
                  >
                    {cap.sub ? (
                      <span className="flex flex-col items-center leading-none" style={{ fontSize: PAIR_SIZE }}>
                        <span>{cap.label}</span>
                        <span className="mt-0.5 opacity-80">{cap.sub}</span>
                      </span>
                    ) : (
                      <span style={{ fontSize: LABEL_SIZE }}>{cap.label}</span>
                    )}
                    {isSelected && <span aria-hidden className="absolute right-0.5 bottom-0.5 h-1.5 w-1.5 rounded-full bg-current" />}
                  </div>
                );
              })}
            </div>
          ))}
        </div>
      </div>
      <p id={detailId} data-testid="heat-detail" className="mt-3 min-h-6 text-center text-sm text-gray-300">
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
