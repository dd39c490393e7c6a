import { Award, Flame, Keyboard, Target, Zap, type LucideIcon } from 'lucide-react';

export interface DifficultyStyle {
  readonly text: string;
  readonly background: string;
  readonly border: string;
  readonly Icon: LucideIcon;
}

const STYLES: Readonly<Record<string, DifficultyStyle>> = {
  Beginner: { text: 'text-emerald-400', background: 'bg-emerald-500/10', border: 'border-emerald-500/20', Icon: Keyboard },
  Intermediate: { text: 'text-amber-400', background: 'bg-amber-500/10', border: 'border-amber-500/20', Icon: Zap },
  Advanced: { text: 'text-orange-400', background: 'bg-orange-500/10', border: 'border-orange-500/20', Icon: Flame },
  Expert: { text: 'text-rose-400', background: 'bg-rose-500/10', border: 'border-rose-500/20', Icon: Award },
};

const NEUTRAL: DifficultyStyle = { text: 'text-gray-400', background: 'bg-gray-500/10', border: 'border-gray-500/20', Icon: Target };

/** Colours and icon of a difficulty band; exact names only, anything else is neutral. */
export function difficultyStyle(difficulty: string): DifficultyStyle {
  // Own keys only: "constructor" or "toString" must not reach Object.prototype.
  return Object.hasOwn(STYLES, difficulty) ? STYLES[difficulty]! : NEUTRAL;
}
