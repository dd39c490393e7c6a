// A line chart drawn by uPlot on a canvas, loaded with the progress screen only. The canvas says
// nothing to a reader or a keyboard, so the chart is one focusable element around it: the arrow
// keys move a highlighted point, whose value, date and place are shown in the tooltip and said in
// a live region; the pointer shows the same tooltip. It draws once and rests: no animation.

import { useEffect, useId, useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import uPlot from 'uplot';
import 'uplot/dist/uPlot.min.css';
import type { AxisRange } from '../logic/chartScale';

export interface ChartPoint {
  /** Under the x axis, a short date ("Dec 12"); a label equal to the one before is not repeated. */
  readonly tick: string;
  /** In the tooltip and the announcement: the date in full, with the time for a run. */
  readonly when: string;
  /** Where the run was typed ("level 12, sublevel 3"), or what the day holds ("3 runs"). */
  readonly note: string | null;
}

export interface ChartSeries {
  readonly name: string;
  readonly values: readonly (number | null)[];
  readonly colour: string;
  /** Thin and faint (the raw values), or the thick line on top (the average). */
  readonly faint?: boolean;
}

export interface LineChartProps {
  /** The chart's name for readers and the focus. */
  readonly label: string;
  /** Of the values: "WPM", "%" or "ms". */
  readonly unit: string;
  readonly points: readonly ChartPoint[];
  /** The first series is the one the keyboard steps through; points where it has no value are passed over. */
  readonly series: readonly ChartSeries[];
  readonly range: AxisRange;
  /** A level line: the typist's target. */
  readonly target?: { readonly value: number; readonly label: string; readonly colour: string };
  readonly testId?: string;
  readonly height?: number;
}

const GRID = 'rgba(255, 255, 255, 0.08)';
const AXIS = '#9ca3af';
const FONT = '12px Ubuntu, ui-sans-serif, system-ui, sans-serif';

export function formatValue(v: number, unit: string): string {
  const n = unit === '%' ? (Math.round(v * 10) / 10).toString() : Math.round(v).toString();
  return unit === '%' ? `${n}%` : `${n} ${unit}`;
}

/** The point in words: each series' value, then when and where. */
export function describePoint(props: Pick<LineChartProps, 'series' | 'unit' | 'points'>, i: number): string {
  const values = props.series
    .map((s) => (s.values[i] === null || s.values[i] === undefined ? null : `${s.name} ${formatValue(s.values[i]!, props.unit)}`))
    .filter((v) => v !== null);
  const p = props.points[i];
  return [values.join(', '), p?.when, p?.note].filter(Boolean).join('; ');
}

const hasValue = (s: ChartSeries | undefined, i: number) => s !== undefined && s.values[i] !== null && s.values[i] !== undefined;

/** The next point in `step`'s direction that has a value, or `from` when there is none. */
function stepTo(s: ChartSeries | undefined, from: number, step: number, count: number): number {
  let i = from + step;
  while (i >= 0 && i < count && !hasValue(s, i)) i += Math.sign(step);
  if (i < 0 || i >= count) {
    // A jump past either end lands on the last point with a value there.
    i = step < 0 ? 0 : count - 1;
    while (i !== from && !hasValue(s, i)) i -= Math.sign(step);
  }
  return i;
}

export function LineChart(props: LineChartProps) {
  const { label, unit, points, series, range, target, testId, height = 180 } = props;
  const host = useRef<HTMLDivElement>(null);
  const plot = useRef<uPlot | null>(null);
  const [active, setActive] = useState<number | null>(null);
  const [focused, setFocused] = useState(false);
  const [announced, setAnnounced] = useState('');
  const [, redraw] = useState(0);
  const helpId = useId();
  const focusedRef = useRef(false);

  useLayoutEffect(() => {
    const el = host.current;
    if (!el) return;
    const xs = points.map((_, i) => i);
    const data = [xs, ...series.map((s) => s.values.map((v) => v ?? null))] as uPlot.AlignedData;
    const ticks = (_u: uPlot, splits: number[]) => {
      let last = '';
      return splits.map((i) => {
        const t = Number.isInteger(i) ? (points[i]?.tick ?? '') : '';
        if (t === last) return '';
        last = t;
        return t;
      });
    };
    const opts: uPlot.Options = {
      width: Math.max(200, el.clientWidth),
      height,
      legend: { show: false },
      cursor: {
        drag: { x: false, y: false, setScale: false },
        points: { size: 9, width: 2, fill: '#111827' },
        y: false,
      },
      scales: {
        x: { time: false, range: () => [-0.5, Math.max(0.5, points.length - 0.5)] },
        y: { range: () => [range.min, range.max] },
      },
      axes: [
        { stroke: AXIS, font: FONT, grid: { show: false }, ticks: { stroke: GRID }, space: 64, incrs: [1, 2, 5, 7, 10, 14, 20, 30, 50, 100, 200, 500, 1000], values: ticks },
        {
          stroke: AXIS,
          font: FONT,
          labelFont: FONT,
          label: unit === '%' ? 'accuracy' : unit,
          labelSize: 20,
          size: 48,
          grid: { stroke: GRID, width: 1 },
          ticks: { show: false },
          splits: () => {
            const out: number[] = [];
            for (let v = range.min; v <= range.max + 1e-9; v += range.step) out.push(v);
            return out;
          },
          values: (_u, splits) => splits.map((v) => (unit === '%' ? `${v}%` : String(v))),
        },
      ],
      series: [
        {},
        ...series.map((s) => ({
          label: s.name,
          stroke: s.colour,
          width: s.faint ? 1 : 2.5,
          alpha: s.faint ? 0.55 : 1,
          spanGaps: false,
          points: { show: (u: uPlot) => points.length <= 120 || u.width / points.length > 6, size: s.faint ? 4 : 5, fill: s.colour },
        })),
      ],
      hooks: {
        setCursor: [
          (u) => {
            // The pointer's point; the keyboard's stays while the chart has the focus.
            const idx = u.cursor.idx;
            if (idx !== null && idx !== undefined) setActive(idx);
            else if (!focusedRef.current) setActive(null);
          },
        ],
        draw: target
          ? [
              (u) => {
                const y = Math.round(u.valToPos(target.value, 'y', true));
                const ctx = u.ctx;
                ctx.save();
                ctx.strokeStyle = target.colour;
                ctx.lineWidth = 1.5 * uPlot.pxRatio;
                ctx.setLineDash([6 * uPlot.pxRatio, 4 * uPlot.pxRatio]);
                ctx.beginPath();
                ctx.moveTo(u.bbox.left, y);
                ctx.lineTo(u.bbox.left + u.bbox.width, y);
                ctx.stroke();
                ctx.restore();
              },
            ]
          : [],
      },
    };
    const u = new uPlot(opts, data, el);
    plot.current = u;
    const resize = new ResizeObserver(() => {
      const w = Math.max(200, el.clientWidth);
      if (w !== u.width) {
        u.setSize({ width: w, height });
        redraw((n) => n + 1);
      }
    });
    resize.observe(el);
    return () => {
      resize.disconnect();
      u.destroy();
      plot.current = null;
    };
  }, [points, series, range, target, unit, height]);

  // A new set of points (another filter) starts without a highlighted point.
  useEffect(() => setActive(null), [points]);

  function highlight(i: number) {
    setActive(i);
    setAnnounced(describePoint(props, i));
    const u = plot.current;
    const v = series[0]?.values[i];
    if (u && v !== null && v !== undefined) u.setCursor({ left: u.valToPos(i, 'x'), top: u.valToPos(v, 'y') });
  }

  function onKeyDown(e: KeyboardEvent<HTMLDivElement>) {
    const n = points.length;
    if (n === 0) return;
    const main = series[0];
    const steps: Record<string, number> = { ArrowLeft: -1, ArrowDown: -1, ArrowRight: 1, ArrowUp: 1, PageDown: -10, PageUp: 10 };
    let to: number;
    if (e.key === 'Home') to = stepTo(main, -1, 1, n);
    else if (e.key === 'End') to = stepTo(main, n, -1, n);
    else if (steps[e.key] === undefined) return;
    // The first key lands on the latest point, as the focus does.
    else to = active === null ? stepTo(main, n, -1, n) : stepTo(main, active, steps[e.key]!, n);
    e.preventDefault();
    if (hasValue(main, to)) highlight(to);
  }

  function onFocus() {
    focusedRef.current = true;
    setFocused(true);
    // The latest point first: what a typist looks for.
    const n = points.length;
    const start = active !== null && hasValue(series[0], active) ? active : stepTo(series[0], n, -1, n);
    if (n > 0 && hasValue(series[0], start)) highlight(start);
  }

  function onBlur() {
    focusedRef.current = false;
    setFocused(false);
    setActive(null);
    plot.current?.setCursor({ left: -10, top: -10 });
  }

  const u = plot.current;
  const tip =
    active !== null && u && hasValue(series[0], active)
      ? {
          left: u.over.offsetLeft + u.valToPos(active, 'x'),
          top: u.over.offsetTop + u.valToPos(series[0]!.values[active]!, 'y'),
          flip: u.valToPos(active, 'x') > u.over.clientWidth * 0.6,
        }
      : null;
  const point = active !== null ? points[active] : undefined;

  return (
    <figure className="m-0" data-testid={testId}>
      <div
        tabIndex={0}
        role="application"
        aria-roledescription="chart"
        aria-label={label}
        aria-describedby={helpId}
        data-chart
        data-active={active ?? undefined}
        onKeyDown={onKeyDown}
        onFocus={onFocus}
        onBlur={onBlur}
        onMouseLeave={() => {
          if (!focusedRef.current) setActive(null);
        }}
        className="relative rounded-lg outline-none focus-visible:ring-2 focus-visible:ring-indigo-400"
      >
        <div ref={host} className="w-full" />
        {tip && point && (
          <div
            aria-hidden
            data-testid="chart-tooltip"
            className="pointer-events-none absolute z-10 w-max max-w-64 rounded-lg border border-gray-600 bg-gray-900 px-3 py-2 text-xs text-gray-200 shadow-lg"
            style={{
              left: tip.left,
              top: tip.top,
              transform: `translate(${tip.flip ? 'calc(-100% - 12px)' : '12px'}, -50%)`,
            }}
          >
            {series.map((s) =>
              hasValue(s, active!) ? (
                <p key={s.name} className="flex items-center gap-2">
                  <span aria-hidden className="inline-block h-0.5 w-3" style={{ backgroundColor: s.colour, opacity: s.faint ? 0.6 : 1 }} />
                  <span className="text-gray-400">{s.name}</span>
                  <span className="font-semibold text-white">{formatValue(s.values[active!]!, unit)}</span>
                </p>
              ) : null,
            )}
            <p className="mt-1 text-gray-300">{point.when}</p>
            {point.note && <p className="text-gray-400">{point.note}</p>}
          </div>
        )}
      </div>
      <figcaption className="mt-2 flex flex-wrap items-center justify-between gap-x-4 gap-y-1 text-xs text-gray-400">
        <span className="flex flex-wrap gap-3">
          {series.map((s) => (
            <span key={s.name} className="flex items-center gap-1">
              <span aria-hidden className="inline-block h-0.5 w-4" style={{ backgroundColor: s.colour, opacity: s.faint ? 0.6 : 1 }} />
              {s.name}
            </span>
          ))}
          {target && (
            <span className="flex items-center gap-1">
              <span aria-hidden className="inline-block h-0 w-4 border-t-2 border-dashed" style={{ borderColor: target.colour }} />
              {target.label}
            </span>
          )}
        </span>
        <span id={helpId} className="sr-only">
          Arrow keys move between points, Home and End to the first and last.
        </span>
      </figcaption>
      <p aria-live="polite" data-testid="chart-announcement" className="sr-only">
        {focused ? announced : ''}
      </p>
    </figure>
  );
}
