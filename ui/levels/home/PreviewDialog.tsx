import { useId, useRef } from 'react';
import { motion, useIsPresent } from 'motion/react';
import { Link } from 'react-router';
import { ArrowRight, ChartNoAxesColumn, Target, X } from 'lucide-react';
import type { Level } from '../../content/types';
import { sublevelPreview } from '../logic/levelBrowser';
import { difficultyStyle } from './difficultyStyle';
import { useFocusTrap } from '../../frame/useFocusTrap';

const MotionLink = motion.create(Link);

/**
 * A level's facts and first sublevels, grown out of its card (same layout id). It lives inside the
 * main area's stacking context, so the header stays above it. The page keeps scrolling
 * underneath; only a window too short for the panel scrolls the backdrop instead. The top space
 * keeps the panel's top clear of the header, which covers the backdrop there. For the keyboard it
 * is modal: the focus stays inside, Escape closes it and the focus goes back to the card.
 */
export function PreviewDialog({ level, onClose }: { level: Level; onClose: () => void }) {
  const diff = difficultyStyle(level.difficulty);
  const { shown, remaining } = sublevelPreview(level);
  const panel = useRef<HTMLDivElement>(null);
  const titleId = useId();
  const { close } = useFocusTrap([panel], onClose, { present: useIsPresent() });
  return (
    <motion.div
      data-testid="preview-backdrop"
      className="fixed inset-0 z-40 flex overflow-y-auto bg-black/60 px-4 pt-20 pb-4 backdrop-blur-sm"
      initial={{ opacity: 0 }}
      animate={{ opacity: 1 }}
      exit={{ opacity: 0 }}
      onClick={(e) => {
        if (e.target === e.currentTarget) close();
      }}
    >
      <motion.div
        layoutId={`level-${level.id}`}
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        className="relative m-auto w-full max-w-lg rounded-2xl border border-gray-800 bg-gray-900 p-6 shadow-2xl"
        initial={{ scale: 0.9, opacity: 0 }}
        animate={{ scale: 1, opacity: 1 }}
        exit={{ scale: 0.9, opacity: 0 }}
        transition={{ type: 'spring', stiffness: 300, damping: 20 }}
      >
        <motion.button
          type="button"
          aria-label="Close"
          onClick={close}
          className="group absolute top-4 right-4 rounded-full bg-gray-800 p-2"
          whileHover={{ scale: 1.1 }}
          whileTap={{ scale: 0.9 }}
        >
          <X className="h-5 w-5 text-gray-400 transition-colors group-hover:text-white" />
        </motion.button>

        <h2 id={titleId} className="mb-2 pr-12 text-2xl font-bold text-white">{level.title}</h2>
        <p className="mb-6 text-gray-400">{level.description}</p>

        <div className="space-y-4">
          <div className="flex items-center gap-3">
            <Target className="h-5 w-5 shrink-0 text-indigo-400" />
            <span className="text-gray-300">
              Difficulty: <span className={diff.text}>{level.difficulty}</span>
            </span>
          </div>
          <div className="flex items-center gap-3">
            <ChartNoAxesColumn className="h-5 w-5 shrink-0 text-purple-400" />
            <span className="text-gray-300">
              Focus: <span className="text-gray-400">{level.focus}</span>
            </span>
          </div>
          <div className="text-gray-300">
            Sublevels: <span className="text-gray-400">{level.sublevels.length}</span>
          </div>
        </div>

        {shown.length > 0 && (
          <div className="mt-6" data-testid="sublevel-preview">
            <h3 className="mb-3 text-lg font-medium text-white">Sublevel Preview</h3>
            <div className="space-y-3">
              {shown.map((s, i) => (
                <div key={i} data-testid="preview-item" className="rounded-lg border border-gray-700/50 bg-gray-800/50 p-3">
                  <div className="mb-1 flex items-center gap-2">
                    <span className="flex h-6 w-6 items-center justify-center rounded-full bg-indigo-600/30 text-xs text-indigo-400">{i + 1}</span>
                    <span className="text-sm text-gray-300">Sublevel {i + 1}</span>
                  </div>
                  <p className="truncate font-mono text-sm text-gray-400">{s.text}</p>
                </div>
              ))}
              {remaining > 0 && <p className="text-center text-sm text-gray-400">+{remaining} more sublevels</p>}
            </div>
          </div>
        )}

        <MotionLink
          to={`/level/${level.id}`}
          className="mt-6 flex w-full items-center justify-center gap-2 rounded-xl bg-linear-to-r from-indigo-600 to-purple-600 py-3 font-medium text-white shadow-lg shadow-indigo-600/20"
          whileHover={{ scale: 1.03 }}
          whileTap={{ scale: 0.97 }}
        >
          Start Level
          <ArrowRight className="h-5 w-5" />
        </MotionLink>
      </motion.div>
    </motion.div>
  );
}
