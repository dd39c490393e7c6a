import { motion } from 'motion/react';
import { Keyboard, Sparkles } from 'lucide-react';

/** Badge, title and the line under it. */
export function HomeHeading() {
  return (
    <motion.div initial={{ opacity: 0, y: 20 }} animate={{ opacity: 1, y: 0 }} transition={{ duration: 0.8, ease: 'easeOut' }}>
      <div className="relative mb-6 inline-block">
        {/* The pulse owns the halo's opacity while it runs. */}
        <div className="absolute inset-0 animate-pulse rounded-full bg-linear-to-r from-indigo-600 to-purple-600 blur-xl" />
        <div className="relative rounded-full border border-indigo-500/30 bg-gray-900 p-4">
          <Keyboard className="h-8 w-8 text-indigo-400" />
        </div>
      </div>
      <div className="relative mx-auto mb-6 w-fit">
        <h1 className="animate-gradient-x bg-linear-to-r from-indigo-400 via-purple-400 to-pink-400 bg-clip-text pb-1 font-tektur text-5xl leading-tight font-extrabold text-transparent">
          Master Your Typing Skills
        </h1>
        {/* A stylesheet animation, which light effects stop and a machine without a GPU steps. */}
        <div className="home-sparkle absolute -top-6 -right-8">
          <Sparkles className="h-8 w-8 text-yellow-400" />
        </div>
      </div>
      <p className="mx-auto max-w-2xl font-tektur text-xl leading-relaxed text-gray-400">
        Choose a level to practice and improve your typing speed and accuracy. Track your progress and challenge yourself
        with increasingly difficult exercises.
      </p>
    </motion.div>
  );
}
