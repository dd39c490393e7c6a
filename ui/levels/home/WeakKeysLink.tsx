import { useEffect, useState } from 'react';
import { Link } from 'react-router';
import { Target } from 'lucide-react';
import { statistics } from '../../practice/statistics';

/** Once there are key statistics, a way from the levels to the drill of the weakest keys. */
export function WeakKeysLink() {
  const [shown, setShown] = useState(false);
  // After the first paint, with the statistics' own script: they are read whole, and the levels come first.
  useEffect(() => {
    let live = true;
    statistics.load().then(
      (part) => {
        if (live) setShown(part.layoutOf(part.keyStatsStore.read()).runs.length > 0);
      },
      () => {
        // Logged where it failed; the levels stand without the link.
      },
    );
    return () => {
      live = false;
    };
  }, []);
  if (!shown) return null;
  return (
    <Link
      to="/practice"
      data-testid="home-practice-link"
      className="mt-6 inline-flex items-center gap-2 rounded-lg border border-indigo-500/40 bg-gray-900/60 px-4 py-2 text-sm text-indigo-200 hover:bg-gray-800 hover:text-white"
    >
      <Target size={16} aria-hidden />
      Practice weak keys
    </Link>
  );
}
