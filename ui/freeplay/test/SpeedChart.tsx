/** Speed in each second of a test, correct characters and all keys, as a small line chart. */
export function SpeedChart({ perSecond, rawPerSecond }: { perSecond: readonly number[]; rawPerSecond: readonly number[] }) {
  const W = 600;
  const H = 160;
  const PAD = { left: 36, right: 8, top: 8, bottom: 22 };
  const n = perSecond.length;
  const top = Math.max(40, ...rawPerSecond, ...perSecond);
  const step = top > 200 ? 100 : top > 100 ? 50 : 20;
  const yMax = Math.ceil(top / step) * step;
  const x = (i: number) => PAD.left + (n <= 1 ? 0 : (i / (n - 1)) * (W - PAD.left - PAD.right));
  const y = (v: number) => PAD.top + (1 - v / yMax) * (H - PAD.top - PAD.bottom);
  const line = (values: readonly number[]) => values.map((v, i) => `${x(i).toFixed(1)},${y(v).toFixed(1)}`).join(' ');
  const ticks: number[] = [];
  for (let v = 0; v <= yMax; v += step) ticks.push(v);
  const xTicks = [1, ...[5, 10, 15, 30, 60, 90, 120].filter((s) => s < n && (n <= 30 ? s % 5 === 0 : s % 30 === 0)), n];
  const low = Math.min(...perSecond);
  const high = Math.max(...perSecond);

  return (
    <figure className="mx-auto max-w-2xl">
      <svg
        viewBox={`0 0 ${W} ${H}`}
        role="img"
        aria-label={`Speed over time: ${n} seconds, from ${low} to ${high} WPM`}
        data-testid="speed-chart"
        className="h-auto w-full"
      >
        {ticks.map((v) => (
          <g key={v}>
            <line x1={PAD.left} x2={W - PAD.right} y1={y(v)} y2={y(v)} stroke="#374151" strokeWidth="1" />
            <text x={PAD.left - 6} y={y(v) + 4} textAnchor="end" fontSize="11" fill="#9ca3af">
              {v}
            </text>
          </g>
        ))}
        {xTicks.map((s) => (
          <text key={s} x={x(s - 1)} y={H - 6} textAnchor="middle" fontSize="11" fill="#9ca3af">
            {s}s
          </text>
        ))}
        <polyline points={line(rawPerSecond)} fill="none" stroke="#9ca3af" strokeWidth="1.5" strokeDasharray="4 3" />
        <polyline points={line(perSecond)} fill="none" stroke="#818cf8" strokeWidth="2.5" strokeLinejoin="round" />
      </svg>
      <figcaption className="mt-2 flex justify-center gap-6 text-xs text-gray-400">
        <span>
          <span aria-hidden className="mr-1 inline-block h-0.5 w-4 bg-indigo-400 align-middle" />
          WPM each second
        </span>
        <span>
          <span aria-hidden className="mr-1 inline-block w-4 border-t border-dashed border-gray-400 align-middle" />
          Raw
        </span>
      </figcaption>
    </figure>
  );
}
