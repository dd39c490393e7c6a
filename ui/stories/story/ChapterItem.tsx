import { motion } from 'motion/react';
import { Link } from 'react-router';
import { ChevronRight, CircleCheckBig, Clock } from 'lucide-react';
import { chapterLink } from '../logic/storyLibrary';
import type { ChapterRow } from '../logic/storyView';
import { isChapterCompleted } from '../logic/storyProgress';

export interface ChapterItemProps {
  chapter: ChapterRow;
  record: Record<string, unknown>;
  slug: string;
  index: number;
}

function StatusPill({ completed }: { completed: boolean }) {
  return completed ? (
    <span data-testid="status" className="inline-flex items-center gap-1 rounded-full border border-emerald-500/20 bg-emerald-500/10 px-2.5 py-0.5 text-xs text-emerald-400">
      <CircleCheckBig className="h-3.5 w-3.5" />
      Completed
    </span>
  ) : (
    <span data-testid="status" className="inline-flex items-center gap-1 rounded-full border border-amber-500/20 bg-amber-500/10 px-2.5 py-0.5 text-xs text-amber-400">
      <Clock className="h-3.5 w-3.5" />
      In Progress
    </span>
  );
}

/** One chapter: its number, status, name, a preview and the way in. */
export function ChapterItem({ chapter, record, slug, index }: ChapterItemProps) {
  return (
    <motion.div
      data-testid="chapter-item"
      initial={{ opacity: 0, y: 20 }}
      animate={{ opacity: 1, y: 0 }}
      transition={{ duration: 0.4, delay: 0.1 * index }}
      whileHover={{ scale: 1.01 }}
      className="group rounded-lg border border-gray-800/40 bg-gray-800/50 p-5 backdrop-blur-sm transition-colors hover:border-blue-500/40 hover:shadow-lg hover:shadow-blue-500/5"
    >
      <div className="flex flex-col gap-4 md:flex-row md:items-center">
        <div className="min-w-0 flex-1">
          <div className="mb-2 flex flex-wrap items-center gap-2">
            <span className="rounded-full border border-gray-700 bg-gray-700/50 px-2.5 py-0.5 text-xs text-gray-300">
              Chapter {chapter.chapter_number}
            </span>
            <StatusPill completed={isChapterCompleted(record, chapter.chapter_id)} />
          </div>
          <h3 className="mb-1 text-lg font-semibold text-gray-100 transition-colors group-hover:text-blue-400">{chapter.chapter_name}</h3>
          <p className="line-clamp-2 text-sm text-gray-400">{chapter.content}</p>
        </div>
        <Link
          to={chapterLink(slug, chapter.chapter_id)}
          className="flex shrink-0 items-center gap-1 self-start rounded-lg bg-blue-500/10 px-4 py-2 text-sm text-blue-400 transition hover:bg-blue-500/20 group-hover:translate-x-1 md:self-center"
        >
          Read Chapter
          <ChevronRight className="h-4 w-4" />
        </Link>
      </div>
    </motion.div>
  );
}
