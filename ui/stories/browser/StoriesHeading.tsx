import { motion } from 'motion/react';
import { BookOpen } from 'lucide-react';

/** Badge, title and the line under it. */
export function StoriesHeading() {
  return (
    <motion.div
      className="mx-auto mb-10 max-w-3xl text-center"
      initial={{ opacity: 0, y: -20 }}
      animate={{ opacity: 1, y: 0 }}
      transition={{ duration: 0.8, ease: 'easeOut' }}
    >
      <div className="relative mb-6 inline-block">
        {/* The pulse owns the glow's opacity while it runs. */}
        <div className="absolute inset-0 animate-pulse rounded-full bg-linear-to-r from-indigo-600 to-purple-600 opacity-30 blur-xl" />
        <div className="relative rounded-full border border-indigo-500/30 bg-gray-900 p-4">
          <BookOpen className="h-8 w-8 text-indigo-400" />
        </div>
      </div>
      <h1 className="animate-gradient-x mb-4 bg-linear-to-r from-indigo-400 via-purple-400 to-pink-400 bg-clip-text pb-1 font-tektur text-5xl leading-tight font-extrabold text-transparent">
        Story Mode
      </h1>
      <p className="mx-auto max-w-2xl font-tektur text-lg leading-relaxed text-gray-400">
        Improve your typing skills while enjoying captivating stories. Choose a story and start typing through chapters at your own
        pace.
      </p>
    </motion.div>
  );
}
