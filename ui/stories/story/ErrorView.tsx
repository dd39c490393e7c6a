import { motion } from 'motion/react';

/** Why the story could not be shown, with a way to try once more. */
export function ErrorView({ message }: { message: string }) {
  return (
    <motion.div
      data-testid="story-error"
      initial={{ opacity: 0 }}
      animate={{ opacity: 1 }}
      className="mx-auto max-w-xl rounded-lg border border-red-500/50 bg-red-500/10 p-8 text-center"
    >
      <h2 className="mb-2 text-xl font-semibold text-red-400">Something went wrong</h2>
      <p data-testid="error-text" className="mb-6 text-gray-400">
        {message}
      </p>
      <button
        type="button"
        onClick={() => window.location.reload()}
        className="rounded-lg bg-gray-800 px-6 py-2 text-gray-100 transition-colors hover:bg-gray-700"
      >
        Try Again
      </button>
    </motion.div>
  );
}
