import { memo } from 'react';
import { ProgressRing } from './ProgressRing';
import { useRunValue, type RunFeed } from './runFeed';
import type { RunSnapshot } from './logic/engine';

export interface StatsBarProps {
  wpm: number;
  accuracy: number;
  onReset: () => void;
  sublevelIndex?: number;
  totalSublevels?: number;
  /** Caption of the position card; another screen's runs are not sublevels. */
  positionCaption?: string;
  /** The live run: its figures replace `wpm` and `accuracy` key by key. */
  feed?: RunFeed;
}

const pickWpm = (s: RunSnapshot) => s.wpm;
const pickAccuracy = (s: RunSnapshot) => s.accuracy;

interface CardProps {
  caption: string;
  value: string;
  gradient: string;
  hover: string;
  rgb: string;
  fraction: number;
}

// A key press re-renders the bar only when speed or accuracy change, and then only their cards.
const Card = memo(function Card({ caption, value, gradient, hover, rgb, fraction }: CardProps) {
  // A named group: a reader hears "WPM, 42" rather than two loose lines.
  return (
    <div role="group" aria-label={caption} className="glass group relative min-w-[140px] overflow-hidden rounded-lg p-4 text-center">
      <ProgressRing rgb={rgb} fraction={fraction} />
      <div className={`pointer-events-none absolute inset-0 bg-linear-to-br ${hover} to-transparent opacity-0 transition-opacity duration-300 group-hover:opacity-100`} />
      <div className="relative">
        <div aria-hidden className="text-sm text-gray-400">
          {caption}
        </div>
        <div data-stat={caption} className={`bg-linear-to-r ${gradient} bg-clip-text text-3xl font-bold text-transparent`}>
          {value}
        </div>
      </div>
    </div>
  );
});

/** Live speed, accuracy and sublevel position, with the restart hint and its Reset button. */
export const StatsBar = memo(function StatsBar({ wpm: givenWpm, accuracy: givenAccuracy, onReset, sublevelIndex = 0, totalSublevels = 1, positionCaption = 'Sublevel', feed }: StatsBarProps) {
  const wpm = useRunValue(feed, pickWpm, givenWpm);
  const accuracy = useRunValue(feed, pickAccuracy, givenAccuracy);
  return (
    <div className="mb-8 flex flex-col gap-4 md:flex-row md:items-center md:justify-between">
      <div className="flex flex-wrap gap-4">
        <Card caption="WPM" value={String(wpm)} gradient="from-indigo-400 to-blue-400" hover="from-indigo-600/20" rgb="99, 102, 241" fraction={wpm / 150} />
        <Card caption="Accuracy" value={`${accuracy}%`} gradient="from-purple-400 to-pink-400" hover="from-purple-600/20" rgb="168, 85, 247" fraction={accuracy / 100} />
        <Card
          caption={positionCaption}
          value={`${sublevelIndex + 1}/${totalSublevels}`}
          gradient="from-blue-400 to-cyan-400"
          hover="from-blue-600/20"
          rgb="59, 130, 246"
          fraction={(sublevelIndex + 1) / totalSublevels}
        />
      </div>
      <div className="glass flex items-center gap-2 self-start rounded-lg px-4 py-3 text-sm text-gray-400 md:self-auto">
        <span>
          Press <kbd className="rounded border border-gray-600 bg-gray-800 px-2 py-0.5 text-indigo-400">Esc</kbd> to restart
        </span>
        <button
          type="button"
          onClick={onReset}
          className="rounded border border-gray-700 bg-gray-800 px-2 py-1 text-xs text-gray-300 transition-colors duration-200 hover:bg-gray-700"
        >
          Reset
        </button>
      </div>
    </div>
  );
});
