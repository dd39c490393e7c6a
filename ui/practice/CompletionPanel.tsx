import { useEffect, useId, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { motion } from 'motion/react';
import { Link } from 'react-router';
import { ArrowRight, ChartNoAxesColumn, House, Layers, RotateCcw, Trophy } from 'lucide-react';
import { shownPercent, type SublevelResult } from './logic/engine';
import { ProgressRing } from './ProgressRing';
import { announce } from './announcer';
import './completion.css';

export interface CompletionPanelProps {
  wpm: number;
  accuracy: number;
  /** The level's id (the chapter screen passes its chapter number); not drawn. */
  levelId: number;
  onReset: () => void;
  onNextLevel: () => void;
  isFullLevelComplete?: boolean;
  sublevelIndex?: number;
  totalSublevels?: number;
  sublevelResults?: readonly SublevelResult[];
  /** Another screen's wording (the weak-key drill): drawn without confetti, so nothing moves at rest. */
  wording?: PanelWording;
}

export interface PanelWording {
  readonly heading: string;
  readonly line: string;
  readonly again: string;
  readonly next: string;
  readonly back: { readonly to: string; readonly label: string };
}

interface Dot {
  hue: number;
  top: number;
  left: number;
  opacity: number;
  duration: number;
  delay: number;
}

function randomDots(count: number): Dot[] {
  return Array.from({ length: count }, () => ({
    hue: Math.random() * 360,
    top: Math.random() * 100,
    left: Math.random() * 100,
    opacity: 0.3 + Math.random() * 0.7,
    duration: 2 + Math.random() * 3,
    delay: Math.random() * 5,
  }));
}

function Confetti({ count }: { count: number }) {
  // Drawn when the panel appears; a re-render (a key press on the panel) does not reshuffle them.
  const [dots] = useState(() => randomDots(count));
  return (
    <div aria-hidden className="pointer-events-none absolute inset-0 overflow-hidden">
      {dots.map((d, i) => (
        <span
          key={i}
          data-confetti=""
          className="absolute h-2 w-2 rounded-full"
          style={{
            backgroundColor: `hsl(${d.hue}, 100%, 70%)`,
            top: `${d.top}%`,
            left: `${d.left}%`,
            opacity: d.opacity,
            animation: `fall ${d.duration}s linear ${d.delay}s infinite`,
          }}
        />
      ))}
    </div>
  );
}

interface TileProps {
  value: string;
  gradient: string;
  caption: string;
  icon: ReactNode;
  rgb: string;
  fraction: number;
  delay: number;
  overlay: string;
}

function Tile({ value, gradient, caption, icon, rgb, fraction, delay, overlay }: TileProps) {
  return (
    <div role="group" aria-label={caption} className="glass group relative overflow-hidden rounded-lg p-8">
      <ProgressRing rgb={rgb} fraction={fraction} entrance={{ duration: 1, delay }} />
      <div className={`pointer-events-none absolute inset-0 ${overlay} opacity-0 transition-opacity duration-300 group-hover:opacity-10`} />
      <div className="relative">
        <div data-figure={caption} className={`mb-1 bg-linear-to-r ${gradient} bg-clip-text text-4xl font-bold text-transparent`}>
          {value}
        </div>
        <div aria-hidden className="flex items-center justify-center gap-2 text-gray-400">
          {icon}
          <span>{caption}</span>
        </div>
      </div>
    </div>
  );
}

const firstButton =
  'flex items-center gap-2 rounded-lg border border-gray-700 bg-gray-800 px-6 py-3 text-gray-300 transition-colors hover:bg-gray-700';

/** The result of a finished sublevel, or of a whole level with the table of its runs. */
export function CompletionPanel({
  wpm,
  accuracy,
  onReset,
  onNextLevel,
  isFullLevelComplete = false,
  sublevelIndex = 0,
  totalSublevels = 1,
  sublevelResults = [],
  wording,
}: CompletionPanelProps) {
  const headingId = useId();
  const next = useRef(onNextLevel);
  useLayoutEffect(() => {
    next.current = onNextLevel;
  });

  // Enter anywhere in the window does what the second button does while the panel is shown,
  // except on a control the keyboard has moved to: there Enter presses that control.
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Enter') return;
      if (event.target instanceof Element && event.target.closest('a[href], button, input, select, textarea')) return;
      event.preventDefault();
      next.current();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);

  // A level average may fall below 0 (see `SublevelResult`); it is shown held at 0.
  const shown = shownPercent(accuracy);
  const remaining = totalSublevels - sublevelIndex - 1;
  const heading = wording?.heading ?? (isFullLevelComplete ? 'Level Complete!' : `Sublevel ${sublevelIndex + 1} Complete!`);
  const line =
    wording?.line ??
    (isFullLevelComplete
      ? "Congratulations! You've completed all sublevels."
      : `Great job! ${remaining} more ${remaining === 1 ? 'sublevel' : 'sublevels'} to go.`);

  const nextText = wording?.next ?? (isFullLevelComplete ? 'Next Level' : 'Next Sublevel');
  // Said once when the panel opens (its figures do not change while it is shown); the typing
  // area keeps the focus, so Enter still moves on.
  useEffect(() => {
    announce(`${heading} ${line} ${wpm} WPM, ${shown}% accuracy. Press Enter for ${nextText}.`);
  }, []);

  return (
    <motion.div
      role="region"
      aria-labelledby={headingId}
      data-panel={isFullLevelComplete ? 'level' : 'sublevel'}
      initial={{ opacity: 0, y: 32 }}
      animate={{ opacity: 1, y: 0 }}
      transition={{ duration: 0.7, delay: 0.1 }}
      className="glass relative overflow-hidden rounded-lg p-8 text-center shadow-xl"
    >
      {!wording && <Confetti count={isFullLevelComplete ? 50 : 20} />}
      <div className="relative">
        <div aria-hidden className="mx-auto mb-6 flex h-20 w-20 items-center justify-center rounded-full bg-linear-to-br from-indigo-600 to-purple-600 shadow-lg shadow-indigo-600/20">
          <Trophy size={40} className="text-white" />
        </div>
        <h2 id={headingId} className="mb-2 inline-block bg-linear-to-r from-indigo-400 to-purple-400 bg-clip-text text-3xl font-bold text-transparent">{heading}</h2>
        <p className="mb-8 text-gray-400">{line}</p>

        <div className="mx-auto mb-10 grid max-w-2xl grid-cols-1 gap-6 md:grid-cols-2">
          <Tile
            value={String(wpm)}
            gradient="from-indigo-400 to-blue-400"
            caption="WPM"
            icon={<ChartNoAxesColumn size={18} className="text-indigo-400" />}
            rgb="99, 102, 241"
            fraction={wpm / 150}
            delay={0.3}
            overlay="bg-linear-to-br from-indigo-500 to-blue-500"
          />
          <Tile
            value={`${shown}%`}
            gradient="from-purple-400 to-pink-400"
            caption="Accuracy"
            icon={<Trophy size={18} className="text-purple-400" />}
            rgb="168, 85, 247"
            fraction={shown / 100}
            delay={0.5}
            overlay="bg-linear-to-br from-purple-500 to-pink-600"
          />
        </div>

        {isFullLevelComplete && sublevelResults.length > 0 && (
          <div className="mb-10">
            <h3 className="mb-4 flex items-center justify-center gap-2 text-xl font-semibold text-gray-200">
              <Layers size={20} className="text-blue-400" />
              Sublevel Results
            </h3>
            <div className="glass mx-auto max-w-md overflow-hidden rounded-lg">
              <table data-results="" className="w-full">
                <thead>
                  <tr className="border-b border-gray-700/50 text-sm text-gray-400">
                    <th className="px-4 py-2 font-medium">Sublevel</th>
                    <th className="px-4 py-2 font-medium">WPM</th>
                    <th className="px-4 py-2 font-medium">Accuracy</th>
                  </tr>
                </thead>
                <tbody>
                  {sublevelResults.map((r, i) => (
                    <tr key={i} className="border-b border-gray-700/50">
                      <td className="px-4 py-2 text-gray-300">{i + 1}</td>
                      <td className="px-4 py-2 text-indigo-400">{r.wpm}</td>
                      <td className="px-4 py-2 text-purple-400">{shownPercent(r.accuracy)}%</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          </div>
        )}

        <div className="flex flex-wrap justify-center gap-4">
          <button type="button" onClick={onReset} className={firstButton}>
            <RotateCcw size={18} />
            {wording?.again ?? (isFullLevelComplete ? 'Restart Level' : 'Try Again')}
          </button>
          <button
            type="button"
            onClick={onNextLevel}
            className="flex items-center gap-2 rounded-lg bg-linear-to-r from-indigo-600 to-purple-600 px-6 py-3 text-white shadow-lg shadow-indigo-600/20 transition-colors hover:from-indigo-500 hover:to-purple-500"
          >
            {nextText}
            <ArrowRight size={18} />
          </button>
          <Link to={wording?.back.to ?? '/'} className={firstButton}>
            <House size={18} />
            {wording?.back.label ?? 'All Levels'}
          </Link>
        </div>
      </div>
    </motion.div>
  );
}
