import { Link } from 'react-router';
import { LoaderCircle } from 'lucide-react';

const column = 'flex min-h-[60vh] flex-col items-center justify-center text-center';

/** While the first chapter of this visit loads. */
export function ChapterLoading() {
  return (
    <div data-testid="chapter-loading" className={column}>
      <LoaderCircle className="h-12 w-12 animate-spin text-indigo-500" />
      <p className="mt-4 text-gray-400">Loading story...</p>
    </div>
  );
}

/** Why the chapter could not be opened; the only way on is back to the stories. */
export function ChapterError({ message }: { message: string }) {
  return (
    <div data-testid="chapter-error" className={column}>
      <div data-testid="error-text" className="mb-6 rounded-lg border border-red-800/30 bg-red-900/20 px-6 py-4 text-red-400">
        {message}
      </div>
      <Link to="/stories" className="rounded-lg bg-indigo-600 px-6 py-3 text-white transition-colors hover:bg-indigo-700">
        Back to Stories
      </Link>
    </div>
  );
}
