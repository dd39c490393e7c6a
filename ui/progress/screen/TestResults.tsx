import { useState } from 'react';
import { Link } from 'react-router';
import { BookMarked, Clock } from 'lucide-react';
import { bestKey, TEST_SECONDS, WORD_SETS, type TestResults as Results, type WordSet } from '../../practice/logic/testResults';
import { testResultsStore } from '../../practice/testResultsStore';

const LATEST = 10;
const WORDS: Record<WordSet, string> = { common: 'common words', more: 'more words' };
const when = new Intl.DateTimeFormat('en-US', { dateStyle: 'medium', timeStyle: 'short' });
const linkClass =
  'inline-flex items-center gap-2 rounded-lg border border-gray-700 bg-gray-800 px-4 py-2 text-sm text-gray-200 transition-colors hover:bg-gray-700';

function Bests({ results }: { results: Results }) {
  const rows = TEST_SECONDS.flatMap((s) => WORD_SETS.map((w) => ({ s, w, best: results.bests[bestKey(s, w)] }))).filter((r) => r.best);
  if (rows.length === 0) return null;
  return (
    <div className="mb-6">
      <h3 className="mb-2 text-sm font-semibold text-gray-200">Personal bests</h3>
      <ul className="flex flex-wrap gap-3">
        {rows.map(({ s, w, best }) => (
          <li key={`${s}${w}`} className="rounded-lg border border-gray-700 bg-gray-800/60 px-3 py-2 text-sm text-gray-300">
            <span className="font-tektur text-lg font-bold text-white">{best!.wpm}</span> WPM · {s} s, {WORDS[w]}
          </li>
        ))}
      </ul>
    </div>
  );
}

/** Speed tests beside the run history: the bests and the latest results, with the ways to the test and your texts. */
export function TestResults() {
  // Read once when the progress screen opens.
  const [results] = useState(() => testResultsStore.read());
  const latest = results.results.slice(-LATEST).reverse();
  return (
    <section aria-labelledby="tests-title" data-part="tests" className="glass mb-8 rounded-2xl p-6 shadow-lg">
      <div className="mb-4 flex flex-wrap items-center justify-between gap-3">
        <h2 id="tests-title" className="font-tektur text-xl font-bold text-white">
          Speed tests
        </h2>
        <div className="flex flex-wrap gap-2">
          <Link to="/test" className={linkClass}>
            <Clock size={16} aria-hidden />
            Take a speed test
          </Link>
          <Link to="/custom" className={linkClass}>
            <BookMarked size={16} aria-hidden />
            Type your own texts
          </Link>
        </div>
      </div>
      {latest.length === 0 ? (
        <p className="text-gray-400">No speed tests yet. A test takes 15 seconds to 2 minutes and shows how fast you type words you know.</p>
      ) : (
        <>
          <Bests results={results} />
          <table data-testid="test-results" className="w-full text-left text-sm">
            <caption className="sr-only">Latest speed tests</caption>
            <thead>
              <tr className="border-b border-gray-700 text-gray-400">
                <th className="py-2 pr-3 font-medium">When</th>
                <th className="py-2 pr-3 font-medium">Test</th>
                <th className="py-2 pr-3 font-medium">WPM</th>
                <th className="py-2 pr-3 font-medium">Raw</th>
                <th className="py-2 pr-3 font-medium">Accuracy</th>
                <th className="py-2 font-medium">Consistency</th>
              </tr>
            </thead>
            <tbody>
              {latest.map((r) => (
                <tr key={`${r.at}${r.seconds}`} className="border-b border-gray-800 text-gray-300">
                  <td className="py-2 pr-3">{when.format(new Date(r.at))}</td>
                  <td className="py-2 pr-3">
                    {r.seconds} s, {WORDS[r.words]}
                    {r.punctuation ? ', punctuation' : ''}
                  </td>
                  <td className="py-2 pr-3 font-semibold text-white">{r.wpm}</td>
                  <td className="py-2 pr-3">{r.raw}</td>
                  <td className="py-2 pr-3">{r.accuracy}%</td>
                  <td className="py-2">{r.consistency}%</td>
                </tr>
              ))}
            </tbody>
          </table>
        </>
      )}
    </section>
  );
}
