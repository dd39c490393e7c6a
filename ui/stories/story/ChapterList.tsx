import { motion } from 'motion/react';
import { BookOpen } from 'lucide-react';
import type { StoryView } from '../logic/storyView';
import { ChapterItem } from './ChapterItem';

export interface ChapterListProps {
  story: StoryView;
  record: Record<string, unknown>;
  slug: string;
}

/** The story's chapters in file order. */
export function ChapterList({ story, record, slug }: ChapterListProps) {
  return (
    <div>
      <motion.h2
        className="mb-6 flex items-center gap-2 text-2xl font-bold text-gray-100"
        initial={{ opacity: 0, y: 10 }}
        animate={{ opacity: 1, y: 0 }}
        transition={{ duration: 0.3, delay: 0.5 }}
      >
        <BookOpen className="h-6 w-6 text-blue-400" />
        Chapters
      </motion.h2>
      <div className="space-y-4">
        {story.rows.map((row, i) => (
          <ChapterItem key={row.chapter_number} chapter={row} record={record} slug={slug} index={i} />
        ))}
      </div>
    </div>
  );
}
