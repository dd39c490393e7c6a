import { useMemo, useState, type ReactNode } from 'react';
import { Link } from 'react-router';
import { ChartColumn, Keyboard, Target } from 'lucide-react';
import { keyStatsStore, localDay } from '../practice/keyStatsStore';
import { pageStorage } from '../practice/pageStorage';
import { readStoryProgress, readTypingProgress } from '../practice/logic/progressValues';
import { allLevels } from '../content/lookup';
import { layoutOf, recomputeKeys, recomputePairs } from '../practice/logic/keyStats';
import { MIN_PRESSES, allFigures, allPairFigures, medianMs, pairMedianMs, slowestPairs, weakestKeys } from './logic/keyFigures';
import { calendar, dayTotals, formatDuration, totals } from './logic/history';
import { resumePoint, type ResumePoint } from './logic/resumePoint';
import { HeatMap } from './screen/HeatMap';
import { WeakestKeys } from './screen/WeakestKeys';
import { SlowestPairs } from './screen/SlowestPairs';
import { History } from './screen/History';
import { PracticeCalendar } from './screen/PracticeCalendar';
import { KeyTrend } from './screen/KeyTrend';
import { BackupSection } from './backup/BackupSection';
import { TestResults } from './screen/TestResults';
import { useCurrentLayout } from '../practice/currentLayout';
import { LayoutButton } from '../practice/LayoutControls';

/** Titled panel of the progress screen. Static: nothing on this screen moves at rest. */
export function Section({ id, title, children, aside }: { id: string; title: string; children?: ReactNode; aside?: ReactNode }) {
  return (
    <section aria-labelledby={`${id}-title`} data-section={id} className="glass mb-8 rounded-2xl p-6 shadow-lg">
      <div className="mb-4 flex flex-wrap items-center justify-between gap-3">
        <h2 id={`${id}-title`} className="font-tektur text-xl font-bold text-white">
          {title}
        </h2>
        {aside}
      </div>
      {children}
    </section>
  );
}

const practiceButton =
  'inline-flex items-center gap-2 rounded-lg bg-linear-to-r from-indigo-600 to-purple-600 px-5 py-2.5 font-medium text-white shadow-lg shadow-indigo-600/20 hover:from-indigo-500 hover:to-purple-500';

function Heading() {
  return (
    <header className="mx-auto mb-10 max-w-3xl text-center">
      <div className="mb-4 inline-block rounded-full border border-indigo-500/30 bg-gray-900 p-4">
        <ChartColumn className="h-8 w-8 text-indigo-400" aria-hidden />
      </div>
      <h1 className="mb-3 bg-linear-to-r from-indigo-400 via-purple-400 to-pink-400 bg-clip-text pb-1 font-tektur text-5xl leading-tight font-extrabold text-transparent">
        Your progress
      </h1>
      <p className="font-tektur text-lg text-gray-400">Which keys hold you back, and how far you have come. Kept on this computer only.</p>
      {/* Each layout keeps figures of its own: the button shows and changes whose are shown. */}
      <p className="mt-4 text-sm text-gray-400">
        Figures of the layout you type on: <LayoutButton />
      </p>
    </header>
  );
}

/** Where to go on from, for a typist whose finished texts came before the statistics were kept. */
function resumeLink(point: ResumePoint): { to: string; text: string } {
  switch (point.kind) {
    case 'level':
      return { to: `/level/${point.level.id}`, text: `${point.started ? 'Continue' : 'Go on to'} level ${point.level.id}: ${point.level.title}` };
    case 'stories':
      return { to: '/stories', text: 'Continue your stories' };
    default:
      return { to: '/', text: 'Choose a level' };
  }
}

function EmptyState({ point }: { point: ResumePoint }) {
  const first = point.kind === 'new';
  const link = first ? { to: '/level/1', text: 'Start with level 1' } : resumeLink(point);
  return (
    <div data-testid="progress-empty" data-typist={first ? 'new' : 'returning'} className="glass mx-auto mb-8 max-w-xl rounded-2xl p-10 text-center">
      <Keyboard className="mx-auto mb-4 h-12 w-12 text-indigo-400" aria-hidden />
      <h2 className="mb-2 font-tektur text-2xl font-bold text-white">{first ? 'Nothing here yet' : 'Your statistics start with your next text'}</h2>
      <p className="mb-6 text-gray-400">
        {first
          ? 'Type your first text and this page fills in: how fast and accurate you are on every key, which ones trip you up, and how you improve day by day.'
          : 'Your finished levels and chapters are kept, but per-key figures are gathered from now on. Finish one more text and this page shows how fast and accurate you are on every key, which ones trip you up, and how you improve day by day.'}
      </p>
      <Link to={link.to} className={practiceButton}>
        {link.text}
      </Link>
    </div>
  );
}

function Figure({ label, value, testId }: { label: string; value: string; testId: string }) {
  return (
    <div className="rounded-xl border border-gray-700 bg-gray-800/60 p-4 text-center">
      <p data-testid={testId} className="font-tektur text-3xl font-bold text-white">
        {value}
      </p>
      <p className="text-sm text-gray-400">{label}</p>
    </div>
  );
}

/** Your typing at a glance: totals, per-key heat map, weakest keys, history and calendar. */
export function ProgressScreen() {
  // Read when the screen is shown, and again after a restore; days are the local days of this moment.
  const [stats, setStats] = useState(() => keyStatsStore.read());
  // Restores so far: the key trend reads its goal afresh after each, as a backup may carry one.
  const [restores, setRestores] = useState(0);
  // The figures shown are the chosen layout's; another layout's are one choice away.
  const { choice, layout: typed } = useCurrentLayout();
  const [today] = useState(() => localDay(Date.now()));
  const [selectedKey, setSelectedKey] = useState<string | null>(null);
  const [selectedPair, setSelectedPair] = useState<string | null>(null);
  const view = useMemo(() => {
    const layout = layoutOf(stats, choice.id);
    const figures = allFigures(recomputeKeys(layout.base, layout.runs));
    const median = medianMs(figures);
    const byDay = dayTotals(layout, localDay);
    const weakest = weakestKeys(figures);
    const pairs = allPairFigures(recomputePairs(layout.pairBase, layout.runs));
    return {
      layout,
      figures,
      median,
      weakest,
      fewPresses: figures.filter((f) => f.presses < MIN_PRESSES && !weakest.includes(f)),
      pairs: slowestPairs(pairs),
      pairMedian: pairMedianMs(pairs),
      sum: totals(layout),
      calendar: calendar(byDay, today),
    };
  }, [stats, today]);

  const empty = view.sum.runs === 0;
  // Only needed, and only read, while there are no statistics to show.
  const point = useMemo(
    () => (empty ? resumePoint(allLevels(), readTypingProgress(pageStorage).value, readStoryProgress(pageStorage).value) : null),
    [empty],
  );
  return (
    <div data-screen="ProgressScreen" className="py-8">
      <Heading />
      {empty ? (
        <EmptyState point={point!} />
      ) : (
        <>
          <Section id="totals" title="Totals">
            <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
              <Figure testId="total-time" label="time practiced" value={formatDuration(view.sum.ms)} />
              <Figure testId="total-chars" label="characters typed" value={view.sum.chars.toLocaleString('en-US')} />
              <Figure testId="total-runs" label="texts typed" value={view.sum.runs.toLocaleString('en-US')} />
              <Figure testId="best-wpm" label="best WPM" value={String(view.sum.bestWpm)} />
            </div>
          </Section>
          <Section
            id="weakest"
            title="Weakest keys"
            aside={
              <Link to="/practice" className={practiceButton}>
                <Target size={18} aria-hidden />
                Practice weak keys
              </Link>
            }
          >
            <WeakestKeys weakest={view.weakest} medianTime={view.median} fewPresses={view.fewPresses} selectedKey={selectedKey} onSelectKey={setSelectedKey} />
          </Section>
          <Section
            id="pairs"
            title="Slowest pairs"
            aside={
              view.pairs.length > 0 && (
                <Link to="/practice?pairs=1" className={practiceButton}>
                  <Target size={18} aria-hidden />
                  Practice slow pairs
                </Link>
              )
            }
          >
            <SlowestPairs slowest={view.pairs} medianTime={view.pairMedian} selectedPair={selectedPair} onSelectPair={setSelectedPair} />
          </Section>
          <Section id="heatmap" title="Keyboard heat map">
            <HeatMap layout={typed} shape={choice.shape} figures={view.figures} medianTime={view.median} selectedKey={selectedKey} onSelectKey={setSelectedKey} />
          </Section>
          <Section id="key-trend" title="Key trend">
            <KeyTrend key={restores} runs={view.layout.runs} medianMs={view.median} selectedKey={selectedKey} onSelectKey={setSelectedKey} dayOf={localDay} />
          </Section>
          <Section id="history" title="History">
            <History layout={view.layout} today={today} dayOf={localDay} />
          </Section>
          <Section id="calendar" title="Practice calendar (past year)">
            <PracticeCalendar calendar={view.calendar} />
          </Section>
        </>
      )}
      <TestResults />
      <BackupSection
        onRestored={() => {
          setStats(keyStatsStore.read());
          setRestores((n) => n + 1);
        }}
      />
    </div>
  );
}
