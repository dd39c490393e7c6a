import { useState } from 'react';
import { motion } from 'motion/react';
import { Book } from 'lucide-react';
import { requestPath } from '../logic/storyLibrary';
import { collapsedDescription, type StoryView } from '../logic/storyView';

function Description({ text }: { text: string }) {
  const [expanded, setExpanded] = useState(false);
  const collapsed = collapsedDescription(text);
  return (
    <motion.div className="mb-6" initial={{ opacity: 0 }} animate={{ opacity: 1 }} transition={{ duration: 0.5, delay: 0.3 }}>
      <p data-testid="description" className="leading-relaxed text-gray-400">
        {collapsed === null || expanded ? text : collapsed}
      </p>
      {collapsed !== null && (
        <button type="button" onClick={() => setExpanded((e) => !e)} className="mt-2 text-blue-400 hover:underline">
          {expanded ? 'Show Less' : 'Show More'}
        </button>
      )}
    </motion.div>
  );
}

/** Cover, name, description and the story's overall progress. */
export function StoryHeader({ story, percent }: { story: StoryView; percent: number }) {
  return (
    <div className="mb-12 flex flex-col gap-8 md:flex-row">
      <motion.div
        className="relative mx-auto w-full max-w-64 shrink-0 self-start md:mx-0 md:w-64"
        initial={{ opacity: 0, scale: 0.9 }}
        animate={{ opacity: 1, scale: 1 }}
        transition={{ duration: 0.5 }}
      >
        <img src={requestPath(story.image)} alt={story.name} className="w-full rounded-lg object-contain shadow-xl" />
        <div aria-hidden="true" className="absolute inset-0 rounded-lg bg-linear-to-t from-gray-900/80 to-transparent" />
        <div className="absolute bottom-3 left-3 flex items-center gap-1.5 rounded-md bg-gray-800/80 px-2.5 py-1 text-xs text-gray-100">
          <Book className="h-3.5 w-3.5" />
          <span data-testid="chapter-count">{story.rows.length} Chapters</span>
        </div>
      </motion.div>

      <div className="min-w-0 flex-1">
        <motion.h1
          className="mb-4 bg-linear-to-r from-blue-400 to-purple-500 bg-clip-text pb-1 text-4xl leading-tight font-bold text-transparent"
          initial={{ opacity: 0, y: -10 }}
          animate={{ opacity: 1, y: 0 }}
          transition={{ duration: 0.3, delay: 0.2 }}
        >
          {story.name}
        </motion.h1>
        <Description text={story.description} />
        <motion.div initial={{ opacity: 0 }} animate={{ opacity: 1 }} transition={{ duration: 0.5, delay: 0.4 }}>
          <div className="mb-2 flex items-center justify-between text-sm">
            <span className="text-gray-300">Overall Progress</span>
            <span data-testid="overall-percent" className="font-medium text-gray-100">
              {percent}%
            </span>
          </div>
          <div className="h-2.5 overflow-hidden rounded-full bg-gray-800">
            <div
              data-testid="overall-bar"
              className="h-full rounded-full bg-linear-to-r from-blue-500 to-purple-500"
              style={{ width: `${percent}%` }}
            />
          </div>
        </motion.div>
      </div>
    </div>
  );
}
