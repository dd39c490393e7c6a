import { motion } from 'motion/react';

/** Length of the ring's one dash: the circumference 2π × 45, rounded. */
const DASH = 283;

export interface ProgressRingProps {
  /** Ring colour as "r, g, b". */
  rgb: string;
  /** Share of the circle drawn, clockwise from the top; held to 0..1. */
  fraction: number;
  /** When set, the ring fills from empty on first draw: duration and delay in seconds. */
  entrance?: { duration: number; delay: number };
}

/** The ring behind a figure card: a faint track and the progress arc, filling the card. */
export function ProgressRing({ rgb, fraction, entrance }: ProgressRingProps) {
  const f = Number.isFinite(fraction) ? Math.min(Math.max(fraction, 0), 1) : 0;
  const offset = DASH - f * DASH;
  const common = { cx: 50, cy: 50, r: 45, fill: 'none', strokeWidth: 5 } as const;
  return (
    <svg aria-hidden viewBox="0 0 100 100" className="pointer-events-none absolute inset-0 h-full w-full -rotate-90">
      <circle {...common} stroke={`rgba(${rgb}, 0.1)`} />
      {entrance ? (
        <motion.circle
          {...common}
          stroke={`rgba(${rgb}, 0.7)`}
          strokeLinecap="round"
          strokeDasharray={DASH}
          initial={{ strokeDashoffset: DASH }}
          animate={{ strokeDashoffset: offset }}
          transition={{ duration: entrance.duration, delay: entrance.delay, ease: 'easeOut' }}
        />
      ) : (
        <circle
          {...common}
          data-ring-offset={offset}
          stroke={`rgba(${rgb}, 0.7)`}
          strokeLinecap="round"
          strokeDasharray={DASH}
          strokeDashoffset={offset}
          style={{ transition: 'stroke-dashoffset 700ms cubic-bezier(0, 0, 0.2, 1)' }}
        />
      )}
    </svg>
  );
}
