import { useCallback, useDeferredValue, useEffect, useMemo, useRef, useState } from 'react';
import { AnimatePresence, LayoutGroup, motion } from 'motion/react';
import { Search } from 'lucide-react';
import type { Level } from '../content/types';
import { TypewriterLoader } from '../frame/TypewriterLoader';
import {
  completedSublevelCount,
  isLevelCompleted,
  listLevels,
  storedFigures,
  type LevelFilter,
  type StoredProgress,
} from './logic/levelBrowser';
import { FilterBar } from './home/FilterBar';
import { FloatingDots } from './home/FloatingDots';
import { HomeHeading } from './home/HomeHeading';
import { WeakKeysLink } from './home/WeakKeysLink';
import { LevelCard } from './home/LevelCard';
import { PreviewDialog } from './home/PreviewDialog';
import { readStoredProgress } from './home/storedProgress';
import { useLayoutLevels } from './useLayoutLevels';
import { LayoutHomeOffer } from './home/LayoutHomeOffer';
import './home/home.css';

/** How long the loader plays before the list shows, every time the screen is shown. */
const LOADING_MS = 2500;

function EmptyNotice() {
  return (
    <motion.div
      className="flex flex-col items-center py-16 text-center"
      initial={{ opacity: 0, y: 20 }}
      animate={{ opacity: 1, y: 0 }}
      transition={{ duration: 0.5 }}
    >
      <div className="mb-4 rounded-full bg-gray-800/50 p-4">
        <Search className="h-8 w-8 text-gray-400" />
      </div>
      <h3 className="mb-2 text-xl font-medium text-white">No levels found</h3>
      <p className="text-gray-400">Try adjusting your search or filter criteria</p>
    </motion.div>
  );
}

/** The level browser: filters, search, the cards with their progress, and a preview per level. */
export function HomeScreen() {
  const [filter, setFilter] = useState<LevelFilter>('all');
  const [searchQuery, setSearchQuery] = useState('');
  const { layout, levels } = useLayoutLevels();
  const [progress, setProgress] = useState<StoredProgress>(() => readStoredProgress(layout));
  const [waiting, setWaiting] = useState(true);
  // The list waits for the loader's time and for the layout's levels, whichever is longer.
  const isLoading = waiting || levels === null;
  const [selectedLevel, setSelectedLevel] = useState<Level | null>(null);
  const [hoveredLevelId, setHoveredLevelId] = useState<number | null>(null);
  const [isSearchFocused, setIsSearchFocused] = useState(false);

  const headingRef = useRef<HTMLElement>(null);
  const filterRef = useRef<HTMLElement>(null);
  const listRef = useRef<HTMLElement>(null);

  // The second reading replaces the first: whatever the store holds when the list comes is shown.
  useEffect(() => {
    const timer = setTimeout(() => {
      setProgress(readStoredProgress(shownLayout.current));
      setWaiting(false);
    }, LOADING_MS);
    return () => clearTimeout(timer);
  }, []);
  // A layout chosen on this screen brings its own progress.
  const shownLayout = useRef(layout);
  useEffect(() => {
    if (shownLayout.current === layout) return;
    shownLayout.current = layout;
    setProgress(readStoredProgress(layout));
  }, [layout]);

  // Sections reveal themselves once they come into view and stay revealed. The class is added
  // directly so that revealing does not redraw the screen. Any part in view is enough: the list
  // is many window heights tall, so no share of its area could be asked for in every window.
  useEffect(() => {
    const watch = new IntersectionObserver(
      (entries) => {
        for (const e of entries) if (e.isIntersecting) e.target.classList.add('animate-in');
      },
      { rootMargin: '0px 0px -50px 0px', threshold: 0 },
    );
    for (const ref of [headingRef, filterRef, listRef]) if (ref.current) watch.observe(ref.current);
    return () => watch.disconnect();
  }, []);

  // The search box shows each key at once; the list follows when the page has time, and a
  // newer key press interrupts a list still being drawn for the one before.
  const shownQuery = useDeferredValue(searchQuery);
  const listed = useMemo(() => listLevels(levels ?? [], progress, filter, shownQuery), [levels, progress, filter, shownQuery]);

  const onHover = useCallback((id: number, over: boolean) => {
    setHoveredLevelId((current) => (over ? id : current === id ? null : current));
  }, []);
  const onSelect = useCallback((level: Level) => setSelectedLevel(level), []);
  const onClose = useCallback(() => setSelectedLevel(null), []);

  // Built again only when what it shows changes, so a key in the search box alone redraws no card.
  const list = useMemo(() => {
    let list;
    if (isLoading) {
      list = (
        <div className="flex min-h-[300px] items-center justify-center">
          <motion.div initial={{ scale: 0.8, opacity: 0 }} animate={{ scale: 1, opacity: 1 }} transition={{ duration: 0.8, ease: 'easeInOut' }}>
            <TypewriterLoader />
          </motion.div>
        </div>
      );
    } else if (listed.length === 0) {
      list = <EmptyNotice />;
    } else {
      list = (
        <LayoutGroup>
          <ul role="list" aria-label="Levels" className="grid grid-cols-1 items-start gap-8 md:grid-cols-2 lg:grid-cols-3">
            {listed.map((level) => {
              const figures = storedFigures(progress, level);
              return (
                <LevelCard
                  key={level.id}
                  level={level}
                  completed={isLevelCompleted(progress, level)}
                  filled={completedSublevelCount(progress, level)}
                  wpm={figures.wpm}
                  accuracy={figures.accuracy}
                  hovered={hoveredLevelId === level.id}
                  onHover={onHover}
                  onSelect={onSelect}
                />
              );
            })}
          </ul>
        </LayoutGroup>
      );
    }
    return list;
  }, [isLoading, listed, progress, hoveredLevelId, onHover, onSelect]);

  return (
    <div data-screen="HomeScreen" className="home-screen relative overflow-x-clip py-10">
      <FloatingDots />

      <section ref={headingRef} data-testid="heading-section" className="home-reveal mx-auto mb-16 max-w-5xl text-center">
        <HomeHeading />
        <WeakKeysLink />
        {/* In the heading's bottom margin, taking no room: the list starts where it always did. */}
        <div className="relative h-0">
          <div className="absolute inset-x-0 top-0">
            <LayoutHomeOffer />
          </div>
        </div>
      </section>

      <section ref={filterRef} data-testid="filter-section" className="home-reveal reveal-late mx-auto mb-12 max-w-5xl">
        <FilterBar
          filter={filter}
          searchQuery={searchQuery}
          isSearchFocused={isSearchFocused}
          onFilter={setFilter}
          onSearch={setSearchQuery}
          onSearchFocus={setIsSearchFocused}
        />
      </section>

      <section ref={listRef} data-testid="list-section" className="home-reveal reveal-later mx-auto max-w-6xl px-4">
        <motion.div initial={{ opacity: 0 }} animate={{ opacity: 1 }}>
          {list}
        </motion.div>
      </section>

      <AnimatePresence>{selectedLevel && <PreviewDialog key={selectedLevel.id} level={selectedLevel} onClose={onClose} />}</AnimatePresence>
    </div>
  );
}
