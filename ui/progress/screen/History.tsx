import { useMemo, useState } from 'react';
import type { DayOf, LayoutStats } from '../../practice/logic/keyStats';
import { dayTotals, daySeries, runSeries, windowMean, formatDuration, RUN_AVERAGE, type DayPoint } from '../logic/history';
import { filterLayout, RUN_FILTERS, type RunFilter } from '../logic/runKinds';
import { personalBests, todayAndAllTime, type Best, type PeriodFigures } from '../logic/bests';
import { fitRange } from '../logic/chartScale';
import { LineChart, type ChartPoint } from './LineChart';
import { dayLong, dayShort, runWhen } from './dates';

const WPM = '#818cf8';
const ACC = '#f0abfc';
const DAYS_SHOWN = 90;
const DAY_AVERAGE = 7;

const plural = (n: number, one: string, many: string) => `${n.toLocaleString('en-US')} ${n === 1 ? one : many}`;

function dayNote(d: DayPoint): string {
  return d.runs > 0 ? `${plural(d.runs, 'run', 'runs')}, ${formatDuration(d.minutes * 60000)}` : 'no practice';
}

function Filters({ filter, onFilter }: { filter: RunFilter; onFilter: (f: RunFilter) => void }) {
  return (
    <div role="group" aria-label="Show texts of" className="flex flex-wrap gap-2" data-testid="history-filters">
      {RUN_FILTERS.map((f) => (
        <button
          key={f.filter}
          type="button"
          aria-pressed={filter === f.filter}
          onClick={() => onFilter(f.filter)}
          className={`rounded-lg border px-3 py-1.5 text-sm transition-colors ${
            filter === f.filter ? 'border-indigo-400 bg-indigo-500/20 text-white' : 'border-gray-700 bg-gray-800 text-gray-300 hover:bg-gray-700'
          }`}
        >
          {f.label}
        </button>
      ))}
    </div>
  );
}

function Period({ title, f, testId }: { title: string; f: PeriodFigures; testId: string }) {
  return (
    <div data-testid={testId} className="rounded-xl border border-gray-700 bg-gray-800/60 p-4">
      <h3 className="mb-2 text-sm font-semibold text-gray-200">{title}</h3>
      {f.runs === 0 ? (
        <p className="text-sm text-gray-400">No texts yet.</p>
      ) : (
        <dl className="grid grid-cols-2 gap-x-4 gap-y-1 text-sm">
          <dt className="text-gray-400">Texts</dt>
          <dd className="text-right text-gray-100">{f.runs.toLocaleString('en-US')}</dd>
          <dt className="text-gray-400">Time</dt>
          <dd className="text-right text-gray-100">{formatDuration(f.ms)}</dd>
          <dt className="text-gray-400">Mean speed</dt>
          <dd className="text-right text-gray-100">{Math.round(f.wpm ?? 0)} WPM</dd>
          <dt className="text-gray-400">Mean accuracy</dt>
          <dd className="text-right text-gray-100">{(f.accuracy ?? 0).toFixed(1)}%</dd>
          <dt className="text-gray-400">Best speed</dt>
          <dd className="text-right text-gray-100">{f.bestWpm} WPM</dd>
        </dl>
      )}
    </div>
  );
}

function bestText(b: Best): string {
  const when = b.where === null ? dayLong(b.at) : runWhen(b.at);
  return [b.acc === null ? null : `${b.acc}% accuracy`, when, b.where].filter(Boolean).join(', ');
}

function BestCard({ best }: { best: Best | null }) {
  return (
    <div data-testid="best-overall" className="rounded-xl border border-gray-700 bg-gray-800/60 p-4">
      <h3 className="mb-2 text-sm font-semibold text-gray-200">Personal best</h3>
      {best ? (
        <>
          <p className="font-tektur text-3xl font-bold text-white">{best.wpm} WPM</p>
          <p className="text-sm text-gray-400">{bestText(best)}</p>
        </>
      ) : (
        <p className="text-sm text-gray-400">No texts yet.</p>
      )}
    </div>
  );
}

/** Speed and accuracy over runs and days, filtered by kind of practice, with the bests and today beside all time. */
export function History({ layout, today, dayOf }: { layout: LayoutStats; today: string; dayOf: DayOf }) {
  const [filter, setFilter] = useState<RunFilter>('all');
  const view = useMemo(() => {
    const shown = filterLayout(layout, filter);
    const series = runSeries(shown.runs);
    const byDay = dayTotals(shown, dayOf);
    const days = daySeries(byDay, today, DAYS_SHOWN);
    const runPoints: ChartPoint[] = series.runs.map((r) => ({ tick: dayShort(dayOf(Date.parse(r.at))), when: runWhen(r.at), note: r.where }));
    const dayPoints: ChartPoint[] = days.map((d) => ({ tick: dayShort(d.day), when: dayLong(d.day), note: dayNote(d) }));
    const dayWpm = days.map((d) => d.wpm);
    const dayAcc = days.map((d) => d.accuracy);
    return {
      series,
      runPoints,
      dayPoints,
      runWpm: [
        { name: 'Speed', values: series.wpm, colour: WPM, faint: true },
        { name: `Average of ${RUN_AVERAGE}`, values: series.wpmAverage, colour: WPM },
      ],
      runAcc: [
        { name: 'Accuracy', values: series.accuracy, colour: ACC, faint: true },
        { name: `Average of ${RUN_AVERAGE}`, values: series.accuracyAverage, colour: ACC },
      ],
      dayWpm: [
        { name: 'Mean speed', values: dayWpm, colour: WPM, faint: true },
        { name: `${DAY_AVERAGE}-day average`, values: windowMean(dayWpm, DAY_AVERAGE), colour: WPM },
      ],
      dayAcc: [
        { name: 'Mean accuracy', values: dayAcc, colour: ACC, faint: true },
        { name: `${DAY_AVERAGE}-day average`, values: windowMean(dayAcc, DAY_AVERAGE), colour: ACC },
      ],
      runWpmRange: fitRange(series.wpm, { min: 0 }),
      runAccRange: fitRange(series.accuracy, { min: 0, max: 100 }),
      dayWpmRange: fitRange(dayWpm, { min: 0 }),
      dayAccRange: fitRange(dayAcc, { min: 0, max: 100 }),
      bests: personalBests(shown.runs, shown.days),
      periods: todayAndAllTime(byDay, today),
    };
  }, [layout, filter, today, dayOf]);

  const n = view.series.runs.length;
  const last = view.series.runs[n - 1];
  const kind = { all: '', level: 'level ', story: 'story ', drill: 'drill ' }[filter];
  return (
    <div>
      <div className="mb-5 flex flex-wrap items-center justify-between gap-3">
        <Filters filter={filter} onFilter={setFilter} />
        {filter !== 'all' && <p className="text-xs text-gray-400">Texts older than the latest 5,000 keep no place, so they show under All only.</p>}
      </div>
      <div className="mb-6 grid grid-cols-1 gap-4 md:grid-cols-3">
        <Period title="Today" f={view.periods.today} testId="period-today" />
        <Period title="All time" f={view.periods.allTime} testId="period-all-time" />
        <BestCard best={view.bests.overall} />
      </div>
      {n === 0 ? (
        <p data-testid="history-none" className="text-gray-400">
          No {kind}texts yet.
        </p>
      ) : (
        <div className="grid grid-cols-1 gap-8 lg:grid-cols-2">
          <div data-testid="history-runs">
            <h3 className="mb-1 text-sm font-semibold text-gray-200">Per text (last {n === 1 ? 'text' : `${n} texts`})</h3>
            <p className="mb-3 text-xs text-gray-400">Latest: {last ? `${last.wpm} WPM, ${last.acc}%, ${last.where}` : 'none'}</p>
            <LineChart
              testId="chart-run-speed"
              label={`Speed of the last ${plural(n, 'text', 'texts')}, in WPM`}
              unit="WPM"
              points={view.runPoints}
              series={view.runWpm}
              range={view.runWpmRange}
            />
            <div className="mt-6" />
            <LineChart
              testId="chart-run-accuracy"
              label={`Accuracy of the last ${plural(n, 'text', 'texts')}, in percent`}
              unit="%"
              points={view.runPoints}
              series={view.runAcc}
              range={view.runAccRange}
            />
          </div>
          <div data-testid="history-days">
            <h3 className="mb-1 text-sm font-semibold text-gray-200">Per day (last {DAYS_SHOWN} days)</h3>
            <p className="mb-3 text-xs text-gray-400">Mean of each day's texts; days without practice are left blank.</p>
            <LineChart
              testId="chart-day-speed"
              label={`Mean speed per day over the last ${DAYS_SHOWN} days, in WPM`}
              unit="WPM"
              points={view.dayPoints}
              series={view.dayWpm}
              range={view.dayWpmRange}
            />
            <div className="mt-6" />
            <LineChart
              testId="chart-day-accuracy"
              label={`Mean accuracy per day over the last ${DAYS_SHOWN} days, in percent`}
              unit="%"
              points={view.dayPoints}
              series={view.dayAcc}
              range={view.dayAccRange}
            />
          </div>
        </div>
      )}
      {view.bests.levels.length > 0 && (
        <div className="mt-8">
          <h3 className="mb-3 text-sm font-semibold text-gray-200">Best speed per level</h3>
          <ul data-testid="level-bests" className="grid grid-cols-3 gap-2 sm:grid-cols-5 lg:grid-cols-8">
            {view.bests.levels.map((b) => (
              <li key={b.level} data-level={b.level} title={bestText(b)} className="rounded-lg border border-gray-700 bg-gray-800/60 px-3 py-1.5">
                <span className="block text-xs text-gray-400">Level {b.level}</span>
                <span className="font-semibold text-white">{b.wpm} WPM</span>
                <span className="sr-only">, {bestText(b)}</span>
              </li>
            ))}
          </ul>
        </div>
      )}
    </div>
  );
}
