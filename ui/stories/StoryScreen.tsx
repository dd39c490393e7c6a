import { useEffect, useState } from 'react';
import { useLocation } from 'react-router';
import { motion } from 'motion/react';
import { slugFromPath, storyKeyOfSlug } from './logic/storyLibrary';
import { loadStoryBySlug } from './logic/storyLoading';
import { storyRecord } from './logic/storyProgress';
import { buildStoryView, overallPercent, type StoryView } from './logic/storyView';
import { storyProgressStore } from './progressStore';
import { fetchFile } from './fetchFile';
import { LoadingView } from './story/LoadingView';
import { ErrorView } from './story/ErrorView';
import { StoryHeader } from './story/StoryHeader';
import { ChapterList } from './story/ChapterList';

interface Shown {
  readonly view: StoryView;
  readonly record: Record<string, unknown>;
  readonly slug: string;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** One story: cover, description, overall progress and its chapters with their status. */
// The route's parameter is not used: the slug comes from the address itself, and the card links
// end in "/", which this drops.
export function StoryScreen(_route: { storyName?: string }) {
  const slug = slugFromPath(useLocation().pathname);
  const [shown, setShown] = useState<Shown | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    window.scrollTo({ top: 0, behavior: 'smooth' });
  }, [slug]);

  useEffect(() => {
    let live = true;
    loadStoryBySlug(fetchFile, slug)
      .then((story) => {
        // A damaged stored value reads as no progress (logged by the store) and is left as it is:
        // it must not lock the user out of every story.
        const record = storyRecord(storyProgressStore.read(), storyKeyOfSlug(slug));
        const view = buildStoryView(story, record);
        if (!live) return;
        setShown({ view, record, slug });
        setError(null);
      })
      .catch((err: unknown) => {
        if (!live) return;
        console.error('Error:', err);
        setError(messageOf(err));
      })
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [slug]);

  let body;
  if (error !== null) body = <ErrorView message={error} />;
  else if (loading || !shown) body = <LoadingView />;
  else
    body = (
      <motion.div key={shown.slug} initial={{ opacity: 0, y: 20 }} animate={{ opacity: 1, y: 0 }} transition={{ duration: 0.5 }}>
        <StoryHeader story={shown.view} percent={overallPercent(shown.view)} />
        <ChapterList story={shown.view} record={shown.record} slug={shown.slug} />
      </motion.div>
    );

  return (
    <div data-screen="StoryScreen" className="min-h-screen bg-gray-900 text-gray-100">
      <div className="mx-auto max-w-4xl px-4 py-10">{body}</div>
    </div>
  );
}
