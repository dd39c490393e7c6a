import { memo } from 'react';
import { Link } from 'react-router';
import { ArrowLeft, Bookmark } from 'lucide-react';

/** The way back, the story's name and the chapter's. */
export const ChapterHeading = memo(function ChapterHeading({ storyName, chapterName }: { storyName: string; chapterName: string }) {
  return (
    <div className="mb-6">
      <Link to="/stories" className="mb-4 inline-flex items-center gap-2 text-indigo-400 transition-colors hover:text-indigo-300">
        <ArrowLeft className="h-4 w-4" />
        Back to Stories
      </Link>
      <h1 data-testid="story-name" className="text-3xl font-bold text-white md:text-4xl">
        {storyName}
      </h1>
      <p data-testid="chapter-name" className="mt-1 text-lg text-gray-400">
        {chapterName}
      </p>
    </div>
  );
});

/**
 * How many segments lie behind the current one: the bar shows the segments before it, so it
 * never reaches the end while there is still one to type.
 */
export const SegmentProgress = memo(function SegmentProgress({ index, total }: { index: number; total: number }) {
  return (
    <div className="mb-8">
      <div className="mb-2 flex items-center justify-between text-sm text-gray-400">
        <span className="flex items-center gap-2">
          <Bookmark className="h-4 w-4 text-indigo-400" />
          Progress
        </span>
        <span data-testid="segment-line">
          Sublevel {index + 1} of {total}
        </span>
      </div>
      <div className="h-2 overflow-hidden rounded-full bg-gray-800">
        <div
          data-testid="segment-bar"
          className="h-full rounded-full bg-linear-to-r from-indigo-600 to-purple-600 transition-[width] duration-[800ms] ease-out"
          style={{ width: `${(index / total) * 100}%` }}
        />
      </div>
    </div>
  );
});
