// The value axis of a chart, fitted to what it shows: a little room above and below the values,
// ends on round steps, never past the figure's own bounds (accuracy stops at 100).

export interface AxisRange {
  readonly min: number;
  readonly max: number;
  /** Distance between two labelled lines. */
  readonly step: number;
}

const STEPS = [1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000];

/** The smallest round step that labels `span` in at most `lines` steps. */
export function niceStep(span: number, lines = 5): number {
  return STEPS.find((s) => span / s <= lines) ?? Math.pow(10, Math.ceil(Math.log10(span / lines)));
}

export function fitRange(values: readonly (number | null)[], bounds: { min?: number; max?: number } = {}): AxisRange {
  const shown = values.filter((v): v is number => v !== null && Number.isFinite(v));
  const lower = bounds.min ?? Number.NEGATIVE_INFINITY;
  const upper = bounds.max ?? Number.POSITIVE_INFINITY;
  if (shown.length === 0) {
    const min = Math.max(lower, 0);
    return { min, max: Math.min(upper, min + 10), step: 2 };
  }
  const lo = Math.min(...shown);
  const hi = Math.max(...shown);
  // A flat line still gets an axis around it.
  const pad = Math.max((hi - lo) * 0.1, 2);
  const step = niceStep(hi - lo + 2 * pad);
  let min = Math.max(lower, Math.floor((lo - pad) / step) * step);
  let max = Math.min(upper, Math.ceil((hi + pad) / step) * step);
  if (max <= min) [min, max] = [Math.max(lower, max - step), Math.min(upper, min + step)];
  return { min, max, step };
}
