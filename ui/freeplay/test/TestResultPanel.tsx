import { useEffect, type RefObject } from 'react';
import { RotateCcw, Trophy } from 'lucide-react';
import { announce } from '../../practice/announcer';
import type { TestFigures } from '../logic/speedTest';
import { SpeedChart } from './SpeedChart';

export interface BestShown {
  readonly isNew: boolean;
  /** The best before this test; null when this was the first of its kind. */
  readonly previous: number | null;
}

function Figure({ label, value, testId, big = false }: { label: string; value: string; testId: string; big?: boolean }) {
  return (
    <div role="group" aria-label={label} className="rounded-xl border border-gray-700 bg-gray-800/60 px-4 py-3 text-center">
      <p data-testid={testId} className={`font-tektur font-bold text-white ${big ? 'text-5xl' : 'text-3xl'}`}>
        {value}
      </p>
      <p aria-hidden className="text-sm text-gray-400">
        {label}
      </p>
    </div>
  );
}

/** The figures of a finished test, its best and its chart; the restart button comes first for Tab then Enter. */
export function TestResultPanel({
  figures,
  best,
  heading,
  onRestart,
  restartRef,
}: {
  figures: TestFigures;
  best: BestShown;
  heading: string;
  onRestart: () => void;
  restartRef: RefObject<HTMLButtonElement | null>;
}) {
  const bestLine = best.isNew
    ? best.previous === null
      ? 'New best! Your first test of this kind.'
      : `New best! Up from ${best.previous} WPM.`
    : `Personal best: ${best.previous ?? 0} WPM.`;
  useEffect(() => {
    // Typing may have scrolled the page down the long list of words: the result shows from its top.
    window.scrollTo({ top: 0 });
    announce(`Time is up. ${figures.wpm} WPM, ${figures.accuracy}% accuracy. ${bestLine} Press Tab then Enter to restart.`);
  }, []);

  return (
    <section aria-labelledby="test-result-title" data-panel="test" className="glass rounded-lg p-6 shadow-xl md:p-8">
      <div className="mb-6 flex flex-wrap items-center justify-between gap-4">
        <h2 id="test-result-title" className="font-tektur text-2xl font-bold text-white">
          {heading}
        </h2>
        <button
          ref={restartRef}
          type="button"
          onClick={onRestart}
          className="flex items-center gap-2 rounded-lg bg-linear-to-r from-indigo-600 to-purple-600 px-5 py-2.5 text-white shadow-lg shadow-indigo-600/20 hover:from-indigo-500 hover:to-purple-500"
        >
          <RotateCcw size={18} aria-hidden />
          Restart test
        </button>
      </div>
      <p
        data-testid="test-best"
        className={`mb-6 flex items-center gap-2 text-lg ${best.isNew ? 'font-semibold text-amber-300' : 'text-gray-300'}`}
      >
        {best.isNew && <Trophy size={20} aria-hidden />}
        {bestLine}
      </p>
      <div className="mb-8 grid grid-cols-2 gap-4 sm:grid-cols-3 lg:grid-cols-5">
        <div className="col-span-2 sm:col-span-1">
          <Figure testId="test-wpm" label="WPM" value={String(figures.wpm)} big />
        </div>
        <Figure testId="test-raw" label="Raw WPM" value={String(figures.raw)} />
        <Figure testId="test-accuracy" label="Accuracy" value={`${figures.accuracy}%`} />
        <Figure testId="test-consistency" label="Consistency" value={`${figures.consistency}%`} />
        <Figure testId="test-chars" label="Correct / wrong keys" value={`${figures.chars} / ${figures.errors}`} />
      </div>
      <SpeedChart perSecond={figures.perSecond} rawPerSecond={figures.rawPerSecond} />
      <p className="mt-6 text-center text-sm text-gray-400">
        Press <kbd className="rounded border border-gray-600 bg-gray-800 px-2 py-0.5 text-indigo-300">Tab</kbd> then{' '}
        <kbd className="rounded border border-gray-600 bg-gray-800 px-2 py-0.5 text-indigo-300">Enter</kbd> to restart.
      </p>
    </section>
  );
}
