import { useCallback, useEffect, useState } from 'react';
import { motion } from 'motion/react';
import { BookMarked } from 'lucide-react';
import type { StoryEntry } from './logic/storyLibrary';
import { storyKeyOfName } from './logic/storyLibrary';
import { filterStories, storiesPercent } from './logic/storyBrowser';
import { completedChapterCount, storyRecord } from './logic/storyProgress';
import { loadStoryList } from './logic/storyLoading';
import { storyProgressStore } from './progressStore';
import { fetchFile } from './fetchFile';
import { FloatingDots } from './browser/FloatingDots';
import { StoriesHeading } from './browser/StoriesHeading';
import { StoryCard } from './browser/StoryCard';
import './stories.css';

const LOAD_FAILED_TEXT = 'Failed to load stories. Please try again later.';

const listEntrance = { hidden: { opacity: 0 }, shown: { opacity: 1, transition: { staggerChildren: 0.1 } } };

function NoStories() {
  return (
    <div data-testid="no-stories" className="flex flex-col items-center py-16 text-center">
      <BookMarked className="mb-4 h-12 w-12 text-gray-500" />
      <h2 className="mb-2 text-xl font-medium text-white">No stories found</h2>
      <p className="text-gray-400">Try adjusting your search term</p>
    </div>
  );
}

/** The story browser: every story of the index with its reading progress, narrowed by a search. */
export function StoriesScreen() {
  const [stories, setStories] = useState<readonly StoryEntry[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [search, setSearch] = useState('');
  // Read once when the screen is shown, before the index arrives.
  const [progress] = useState(() => storyProgressStore.read());
  const [hovered, setHovered] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    loadStoryList(fetchFile)
      .then(
        (list) => live && setStories(list),
        (err: unknown) => {
          if (!live) return;
          console.error('Error loading stories:', err);
          setError(LOAD_FAILED_TEXT);
        },
      )
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, []);

  const onHover = useCallback((name: string, over: boolean) => {
    setHovered((current) => (over ? name : current === name ? null : current));
  }, []);

  let view;
  if (loading) {
    view = (
      <div data-testid="stories-loading" className="flex justify-center py-16">
        <div className="h-12 w-12 animate-spin rounded-full border-4 border-indigo-500 border-t-transparent" />
      </div>
    );
  } else if (error) {
    view = (
      <div data-testid="stories-error" className="py-16 text-center">
        <p className="mb-6 text-red-400">{error}</p>
        <button
          type="button"
          onClick={() => window.location.reload()}
          className="rounded-lg bg-indigo-600 px-6 py-3 text-white transition-colors hover:bg-indigo-700"
        >
          Try Again
        </button>
      </div>
    );
  } else {
    const listed = filterStories(stories, search);
    view =
      listed.length === 0 ? (
        <NoStories />
      ) : (
        <motion.ul
          role="list"
          aria-label="Stories"
          data-testid="story-list"
          className="mx-auto grid max-w-[72rem] grid-cols-1 gap-8 md:grid-cols-2"
          variants={listEntrance}
          initial="hidden"
          animate="shown"
        >
          {listed.map((story) => {
            const done = completedChapterCount(storyRecord(progress, storyKeyOfName(story.name)), story.chapters);
            return (
              <StoryCard
                key={story.name}
                story={story}
                percent={storiesPercent(done, story.chapters)}
                hovered={hovered === story.name}
                onHover={onHover}
              />
            );
          })}
        </motion.ul>
      );
  }

  return (
    <div data-screen="StoriesScreen" className="stories-screen relative overflow-x-clip py-10">
      <FloatingDots />
      <StoriesHeading />
      <motion.div
        className="mx-auto mb-12 max-w-2xl"
        initial={{ opacity: 0, y: 20 }}
        animate={{ opacity: 1, y: 0 }}
        transition={{ duration: 0.5, delay: 0.2 }}
      >
        <input
          type="text"
          value={search}
          onChange={(e) => setSearch(e.target.value)}
          placeholder="Search stories..."
          aria-label="Search stories"
          className="w-full rounded-full border border-gray-700 bg-gray-800/80 px-6 py-3 text-gray-200 transition-colors outline-none focus:border-indigo-500"
        />
      </motion.div>
      {view}
    </div>
  );
}
