import { motion } from 'motion/react';
import { LoaderCircle } from 'lucide-react';

const block = 'animate-pulse rounded-lg bg-gray-800';

/** Stand-in for the story while it loads: a spinner and the shapes of what is coming. */
export function LoadingView() {
  return (
    <motion.div data-testid="story-loading" initial={{ opacity: 0 }} animate={{ opacity: 1 }}>
      <div className="mb-8 flex items-center gap-3 text-gray-300">
        <LoaderCircle className="h-6 w-6 animate-spin text-blue-500" />
        <span>Loading story details...</span>
      </div>
      <div className={`mb-8 h-10 w-3/4 ${block}`} />
      <div className="mb-8 flex flex-col gap-6 md:flex-row">
        <div className={`h-48 w-48 shrink-0 ${block}`} />
        <div className="flex-1 space-y-4">
          <div className={`h-4 w-full ${block}`} />
          <div className={`h-4 w-full ${block}`} />
          <div className={`h-4 w-3/4 ${block}`} />
        </div>
      </div>
      <div className={`mb-6 h-6 w-40 ${block}`} />
      <div className="space-y-4">
        <div className={`h-32 w-full ${block}`} />
        <div className={`h-32 w-full ${block}`} />
        <div className={`h-32 w-full ${block}`} />
      </div>
    </motion.div>
  );
}
