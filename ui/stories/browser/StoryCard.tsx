import { memo, type CSSProperties } from 'react';
import { Link } from 'react-router';
import { motion, type Variants } from 'motion/react';
import { ArrowRight, BookOpen, Clock, Star } from 'lucide-react';
import type { StoryEntry } from '../logic/storyLibrary';
import { requestPath, storyLink } from '../logic/storyLibrary';
import { percentLabel, sourceHref, sourceLabel } from '../logic/storyBrowser';

const press = { type: 'spring', stiffness: 400, damping: 10 } as const;
const MotionLink = motion.create(Link);

/** Each card rises into place; the list starts them one after another. */
export const cardEntrance: Variants = {
  hidden: { opacity: 0, y: 50 },
  shown: { opacity: 1, y: 0, transition: { type: 'spring', stiffness: 100, damping: 12 } },
};

const grow = (percent: number, seconds: number): CSSProperties =>
  ({ width: `${percent}%`, '--grow-duration': `${seconds}s` }) as CSSProperties;

/**
 * The source: a web address opens in the user's browser (the shell takes over new windows for
 * outside addresses); any other value is a label with its tooltip that leads nowhere.
 */
function SourceLink({ takenFrom }: { takenFrom: string }) {
  const href = sourceHref(takenFrom);
  const label = sourceLabel(takenFrom);
  return href ? (
    <a data-testid="source" href={href} target="_blank" rel="noopener noreferrer" title={takenFrom} className="underline hover:text-gray-300">
      {label}
    </a>
  ) : (
    <a data-testid="source" title={takenFrom} aria-disabled="true" className="underline">
      {label}
    </a>
  );
}

export interface StoryCardProps {
  story: StoryEntry;
  /** Completed chapters out of the index's count, in percent, not rounded. */
  percent: number;
  hovered: boolean;
  onHover: (name: string, over: boolean) => void;
}

/** One story of the list; only its button and its source link act on a click. */
export const StoryCard = memo(function StoryCard({ story, percent, hovered, onHover }: StoryCardProps) {
  const started = percent > 0;
  return (
    <motion.li
      variants={cardEntrance}
      data-testid="story-card"
      // Not a Tab stop of its own (the press animation would make it one): its links are.
      tabIndex={-1}
      data-story={story.name}
      onHoverStart={() => onHover(story.name, true)}
      onHoverEnd={() => onHover(story.name, false)}
      whileHover={{ y: -5, scale: 1.02, boxShadow: '0 15px 30px rgba(59, 130, 246, 0.15)', transition: press }}
      whileTap={{ scale: 0.98, boxShadow: '0 5px 15px rgba(59, 130, 246, 0.1)', transition: press }}
      className="relative flex cursor-pointer flex-col overflow-hidden rounded-2xl border border-gray-800 bg-gray-900/70 backdrop-blur-xl"
    >
      <div
        aria-hidden="true"
        className={`pointer-events-none absolute inset-0 bg-linear-to-br from-indigo-600/20 via-purple-600/20 to-pink-600/20 transition-opacity duration-300 ${
          hovered ? 'opacity-100' : 'opacity-0'
        }`}
      />

      <div className="relative flex flex-1 flex-col md:flex-row">
        <div className="relative h-64 overflow-hidden md:h-auto md:w-2/5">
          <img
            src={requestPath(story.image)}
            alt={story.name}
            className={`absolute inset-0 h-full w-full object-cover object-top transition-transform duration-500 md:object-center ${hovered ? 'scale-110' : 'scale-100'}`}
          />
          {started && (
            <div data-testid="cover-progress" className="absolute inset-x-0 bottom-0 bg-linear-to-t from-black/80 to-transparent px-4 pt-8 pb-3">
              <div className="mb-1 flex justify-between text-xs text-white">
                <span>Progress</span>
                <span data-testid="percent">{percentLabel(percent)}%</span>
              </div>
              <div className="h-1.5 overflow-hidden rounded-full bg-gray-700">
                <div
                  data-testid="cover-bar"
                  className="stories-grow h-full rounded-full bg-linear-to-r from-indigo-600 to-purple-600"
                  style={grow(percent, 0.8)}
                />
              </div>
            </div>
          )}
        </div>

        <div className="flex flex-col p-6 md:w-3/5">
          <div className="mb-3 flex items-start justify-between gap-3">
            <h2 className={`text-xl leading-snug font-bold transition-colors duration-300 ${hovered ? 'text-indigo-400' : 'text-white'}`}>
              {story.name}
            </h2>
            <span className="inline-flex shrink-0 items-center gap-1 rounded-full border border-indigo-700/30 bg-indigo-900/30 px-2.5 py-1 text-xs text-indigo-400">
              <BookOpen className="h-3.5 w-3.5" />
              Story
            </span>
          </div>
          <p className="mb-4 line-clamp-3 text-sm leading-relaxed text-gray-400">{story.description}</p>
          <div className="mb-5 flex flex-wrap items-center gap-x-5 gap-y-2 text-sm text-gray-400">
            <span className="flex items-center gap-1.5">
              <Clock className="h-4 w-4 text-indigo-400" />
              <span data-testid="chapters">{story.chapters} Chapters</span>
            </span>
            <span className="flex items-center gap-1.5">
              <Star className="h-4 w-4 text-amber-400" />
              <span>
                Taken From <SourceLink takenFrom={story.takenFrom} />
              </span>
            </span>
          </div>
          <MotionLink
            to={storyLink(story.name)}
            data-testid="story-button"
            aria-label={`${started ? 'Continue Reading' : 'Start Reading'}: ${story.name}`}
            whileHover={{ scale: 1.03 }}
            whileTap={{ scale: 0.97 }}
            className="mt-auto flex w-full items-center justify-center gap-2 rounded-xl bg-linear-to-r from-indigo-600 to-purple-600 py-3 font-medium text-white shadow-lg shadow-indigo-600/20"
          >
            {started ? 'Continue Reading' : 'Start Reading'}
            <ArrowRight className="h-5 w-5" />
          </MotionLink>
        </div>
      </div>

      <div
        aria-hidden="true"
        data-testid="edge-bar"
        className="stories-grow absolute bottom-0 left-0 h-1 bg-linear-to-r from-indigo-600 via-purple-600 to-pink-600"
        style={grow(percent, 1)}
      />
    </motion.li>
  );
});
