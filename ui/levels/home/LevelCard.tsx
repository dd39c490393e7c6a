import { memo, type CSSProperties } from 'react';
import { motion } from 'motion/react';
import { ArrowRight, ChartNoAxesColumn, Circle, CircleCheckBig, Clock, Trophy, type LucideIcon } from 'lucide-react';
import type { Level } from '../../content/types';
import { accuracyBarPercent, wpmBarPercent } from '../logic/levelBrowser';
import { difficultyStyle } from './difficultyStyle';

const press = { type: 'spring', stiffness: 400, damping: 10 } as const;
const REST_SHADOW = '0px 10px 15px -3px rgba(0, 0, 0, 0.1)';

// Forty cards mount at once: only the springs use motion components, the timed tweens are the
// CSS animations of home.css.
const grow = (width: string, duration: number, delay: number): CSSProperties =>
  ({ width, '--grow-duration': `${duration}s`, '--grow-delay': `${delay}s` }) as CSSProperties;

export interface LevelCardProps {
  level: Level;
  completed: boolean;
  /** How many of the segments are filled. */
  filled: number;
  wpm: number;
  accuracy: number;
  hovered: boolean;
  onHover: (id: number, over: boolean) => void;
  onSelect: (level: Level) => void;
}

function StatusChip({ completed, hovered }: { completed: boolean; hovered: boolean }) {
  const look = completed ? 'border-green-700/30 bg-green-900/30 text-green-400' : 'border-gray-700/30 bg-gray-800 text-gray-400';
  const Icon = completed ? CircleCheckBig : Circle;
  return (
    <span
      data-testid="status"
      className={`inline-flex shrink-0 items-center gap-1 rounded-full border px-2.5 py-1 font-montserrat text-xs font-medium ${look} ${hovered ? 'home-pop' : ''}`}
    >
      <Icon className="h-3.5 w-3.5" />
      {completed ? 'Completed' : 'Incomplete'}
    </span>
  );
}

function Segments({ total, filled }: { total: number; filled: number }) {
  return (
    <div className="mt-5">
      <div className="mb-2 flex items-center justify-between text-xs">
        <span className="text-gray-400">Sublevels</span>
        <span className="font-medium text-indigo-400" data-testid="sublevel-count">
          {total}
        </span>
      </div>
      <div className="flex gap-1" data-testid="segments">
        {Array.from({ length: total }, (_, i) => (
          <div key={i} className="h-1.5 flex-1 overflow-hidden rounded-full bg-gray-800 transition-transform hover:scale-110">
            {i < filled && (
              <div className="home-grow h-full rounded-full bg-linear-to-r from-indigo-600 to-purple-600" style={grow('100%', 0.5, 0.05 * i)} />
            )}
          </div>
        ))}
      </div>
    </div>
  );
}

function Figure({ label, value, Icon, tone, percent, delay, testId }: {
  label: string;
  value: string;
  Icon: LucideIcon;
  tone: 'indigo' | 'purple';
  percent: number;
  delay: number;
  testId: string;
}) {
  const text = tone === 'indigo' ? 'text-indigo-400' : 'text-purple-400';
  const bar = tone === 'indigo' ? 'bg-indigo-500' : 'bg-purple-500';
  return (
    <div>
      <div className="mb-2 flex items-center justify-between gap-2">
        <span className="flex items-center gap-1 text-xs text-gray-300 @[19rem]:text-sm">
          <Icon className={`h-4 w-4 ${text}`} />
          {label}
        </span>
        <span className={`text-sm font-bold @[19rem]:text-base ${text}`} data-testid={`${testId}-value`}>
          {value}
        </span>
      </div>
      <div className="h-1.5 overflow-hidden rounded-full bg-gray-700">
        <div data-testid={`${testId}-bar`} className={`home-grow h-full rounded-full ${bar}`} style={grow(`${percent}%`, 1, delay)} />
      </div>
    </div>
  );
}

/**
 * The card's way in for the keyboard: a button that opens the preview like a click anywhere on
 * the card (the click reaches the card), named with the level it opens.
 */
function ActionStrip({ completed, hovered, title }: { completed: boolean; hovered: boolean; title: string }) {
  const text = completed ? 'Practice Again' : 'Start Level';
  return (
    <motion.button
      type="button"
      aria-label={`${text}: ${title}`}
      data-testid="level-open"
      className={`relative mt-5 flex w-full items-center justify-center gap-2 overflow-hidden rounded-xl bg-linear-to-r from-indigo-600/80 to-purple-600/80 py-3 font-montserrat font-medium text-white transition-shadow duration-500 ${
        hovered ? 'home-bob' : ''
      }`}
      style={{ boxShadow: hovered ? '0px 10px 25px -5px rgba(99, 102, 241, 0.5)' : '0px 4px 6px -1px rgba(99, 102, 241, 0.3)' }}
      whileHover={{ scale: 1.05, transition: press }}
      whileTap={{ scale: 0.95, transition: press }}
    >
      {hovered && (
        <span
          aria-hidden="true"
          className="home-sheen pointer-events-none absolute inset-0 bg-linear-to-r from-transparent via-white/20 to-transparent"
        />
      )}
      <span className="relative">{text}</span>
      <span className={`relative flex ${hovered ? 'home-arrow' : ''}`}>
        <ArrowRight className="h-5 w-5" />
      </span>
    </motion.button>
  );
}

/** One level of the list; a click anywhere on it, or its button, opens the preview. */
export const LevelCard = memo(function LevelCard({ level, completed, filled, wpm, accuracy, hovered, onHover, onSelect }: LevelCardProps) {
  const diff = difficultyStyle(level.difficulty);
  const pill = 'inline-flex items-center gap-1 rounded-full border px-2.5 py-1 transition-transform hover:scale-105 active:scale-95';
  return (
    <motion.li
      layoutId={`level-${level.id}`}
      data-level-id={level.id}
      data-testid="level-card"
      // Not a Tab stop of its own (the press animation would make it one): its button is.
      tabIndex={-1}
      onClick={() => onSelect(level)}
      onHoverStart={() => onHover(level.id, true)}
      onHoverEnd={() => onHover(level.id, false)}
      className="relative cursor-pointer overflow-hidden rounded-2xl border border-gray-800 bg-gray-900/70 backdrop-blur-xl"
      style={{ boxShadow: REST_SHADOW }}
      initial={{ opacity: 0, y: 50 }}
      animate={{ opacity: 1, y: 0 }}
      // Entering springs up from below; moving (gliding to a new place, or taking the place of the
      // preview panel as it closes) uses the panel's spring.
      transition={{ type: 'spring', stiffness: 100, damping: 12, layout: { type: 'spring', stiffness: 300, damping: 20 } }}
      whileHover={{ y: -5, scale: 1.02, boxShadow: '0px 15px 30px 0px rgba(59, 130, 246, 0.15)', transition: press }}
      whileTap={{ scale: 0.98, boxShadow: '0px 5px 15px 0px rgba(59, 130, 246, 0.1)', transition: press }}
    >
      <div
        className={`pointer-events-none absolute inset-0 bg-linear-to-br from-indigo-600/20 via-purple-600/20 to-pink-600/20 transition-opacity duration-300 ${
          hovered ? 'opacity-100' : 'opacity-0'
        }`}
      />

      <div className="absolute top-0 left-0 h-8 w-8">
        <div className={`absolute inset-0 rounded-full bg-indigo-500/30 blur-md ${hovered ? 'home-halo' : ''}`} />
        <div className="relative flex h-8 w-8 items-center justify-center rounded-full bg-linear-to-br from-indigo-600 to-purple-600 text-xs font-bold text-white">
          {level.id}
        </div>
      </div>

      <div className="@container relative p-6">
        <div className="mt-2 mb-4 flex flex-wrap items-start justify-between gap-x-3 gap-y-2">
          <h3
            className={`min-w-40 flex-1 font-prompt text-2xl leading-snug font-bold transition-colors duration-300 ${
              hovered ? 'home-nudge text-indigo-400' : 'text-white'
            }`}
          >
            {level.title}
          </h3>
          <StatusChip completed={completed} hovered={hovered} />
        </div>

        <p
          className={`mb-5 line-clamp-2 min-h-12 font-tektur text-gray-400 transition-opacity duration-300 ${hovered ? 'opacity-100' : 'opacity-80'}`}
        >
          {level.description}
        </p>

        <div className="flex flex-wrap gap-3 text-xs font-medium">
          <span className={`${pill} ${diff.text} ${diff.background} ${diff.border}`}>
            <diff.Icon className="h-3.5 w-3.5" />
            {level.difficulty}
          </span>
          <span className={`${pill} border-indigo-500/20 bg-indigo-500/10 text-indigo-400`}>
            <ChartNoAxesColumn className="h-3.5 w-3.5 shrink-0" />
            <span className="max-w-[150px] truncate">{level.focus}</span>
          </span>
        </div>

        <Segments total={level.sublevels.length} filled={filled} />

        {completed && (
          <div
            data-testid="stats"
            className="home-stats-in mt-5 grid grid-cols-2 gap-3 rounded-xl border border-gray-700/50 bg-gray-800/50 p-4 backdrop-blur-sm"
          >
            <Figure label="WPM" value={String(wpm)} Icon={Clock} tone="indigo" percent={wpmBarPercent(wpm)} delay={0.3} testId="wpm" />
            <Figure label="Accuracy" value={`${accuracy}%`} Icon={Trophy} tone="purple" percent={accuracyBarPercent(accuracy)} delay={0.4} testId="accuracy" />
          </div>
        )}

        <ActionStrip completed={completed} hovered={hovered} title={level.title} />
      </div>

      <div
        data-testid="edge-bar"
        className={`absolute bottom-0 left-0 h-1 bg-linear-to-r from-indigo-600 via-purple-600 to-pink-600 ${completed ? 'home-grow' : ''}`}
        style={grow(completed ? '100%' : '0%', 1, 0)}
      />
    </motion.li>
  );
});
