// A small line chart drawn as SVG: a few series over the same x positions, a y range with three
// grid lines, gaps where a value is missing. Static: it draws once and rests.

export interface ChartSeries {
  readonly name: string;
  readonly values: readonly (number | null)[];
  readonly colour: string;
  /** Thin and faint (the raw values), or the thick line on top (the average). */
  readonly faint?: boolean;
}

export interface LineChartProps {
  /** Read out instead of the drawing. */
  readonly label: string;
  readonly series: readonly ChartSeries[];
  readonly yMin: number;
  readonly yMax: number;
  readonly unit?: string;
  /** Under the chart, left and right: what the first and last x positions are. */
  readonly from?: string;
  readonly to?: string;
}

const W = 600;
const H = 160;

/** Path of a series: a line through each run of values, a dot for a lone value. */
export function seriesPath(values: readonly (number | null)[], yMin: number, yMax: number): { line: string; dots: { x: number; y: number }[] } {
  const n = values.length;
  const x = (i: number) => (n <= 1 ? W / 2 : (i * W) / (n - 1));
  const span = yMax - yMin || 1;
  const y = (v: number) => H - ((Math.min(Math.max(v, yMin), yMax) - yMin) / span) * H;
  let line = '';
  const dots: { x: number; y: number }[] = [];
  for (let i = 0; i < n; i++) {
    const v = values[i];
    if (v === null || v === undefined) continue;
    const prev = i > 0 ? values[i - 1] : null;
    const next = i < n - 1 ? values[i + 1] : null;
    const start = prev === null || prev === undefined;
    if (start && (next === null || next === undefined)) dots.push({ x: x(i), y: y(v) });
    line += `${start ? 'M' : 'L'}${x(i).toFixed(1)},${y(v).toFixed(1)}`;
  }
  return { line, dots };
}

export function LineChart({ label, series, yMin, yMax, unit = '', from, to }: LineChartProps) {
  const grid = [yMin, (yMin + yMax) / 2, yMax];
  return (
    <figure className="m-0">
      <div className="relative pl-10">
        {grid.map((g) => (
          <span
            key={g}
            aria-hidden
            className="absolute left-0 w-9 -translate-y-1/2 text-right text-xs text-gray-500"
            style={{ top: `${((yMax - g) / (yMax - yMin || 1)) * 100}%` }}
          >
            {Math.round(g)}
            {unit}
          </span>
        ))}
        <svg role="img" aria-label={label} viewBox={`0 0 ${W} ${H}`} preserveAspectRatio="none" className="block h-40 w-full overflow-visible">
          {grid.map((g) => {
            const y = H - ((g - yMin) / (yMax - yMin || 1)) * H;
            return <line key={g} x1={0} x2={W} y1={y} y2={y} stroke="rgb(255 255 255 / 0.08)" vectorEffect="non-scaling-stroke" />;
          })}
          {series.map((s) => {
            const { line, dots } = seriesPath(s.values, yMin, yMax);
            return (
              <g key={s.name} data-series={s.name}>
                <path
                  d={line}
                  fill="none"
                  stroke={s.colour}
                  strokeOpacity={s.faint ? 0.45 : 1}
                  strokeWidth={s.faint ? 1 : 2.5}
                  strokeLinejoin="round"
                  vectorEffect="non-scaling-stroke"
                />
                {dots.map((d, i) => (
                  <line
                    key={i}
                    x1={d.x}
                    x2={d.x}
                    y1={d.y}
                    y2={d.y}
                    stroke={s.colour}
                    strokeOpacity={s.faint ? 0.6 : 1}
                    strokeWidth={s.faint ? 4 : 6}
                    strokeLinecap="round"
                    vectorEffect="non-scaling-stroke"
                  />
                ))}
              </g>
            );
          })}
        </svg>
      </div>
      <figcaption className="mt-1 flex justify-between pl-10 text-xs text-gray-500">
        <span>{from}</span>
        <span className="flex gap-3">
          {series.map((s) => (
            <span key={s.name} className="flex items-center gap-1">
              <span aria-hidden className="inline-block h-0.5 w-4" style={{ backgroundColor: s.colour, opacity: s.faint ? 0.5 : 1 }} />
              {s.name}
            </span>
          ))}
        </span>
        <span>{to}</span>
      </figcaption>
    </figure>
  );
}
