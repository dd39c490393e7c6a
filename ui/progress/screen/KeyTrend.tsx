import { useId, useMemo, useState, type FormEvent } from 'react';
import type { DayOf, RunRecord } from '../../practice/logic/keyStats';
import { writeAndReadBack } from '../../practice/logic/storage';
import { pageStorage } from '../../practice/pageStorage';
import { keyName, msToWpm } from '../logic/keyFigures';
import { keyDays, keyRuns, keysWithRuns, keyTarget, parseGoal, KEY_GOAL_KEY, GOAL_MAX, GOAL_MIN, type KeyPoint } from '../logic/keyTrend';
import { fitRange } from '../logic/chartScale';
import { windowMean } from '../logic/history';
import { LineChart, type ChartPoint } from './LineChart';
import { dayLong, dayShort, runWhen } from './dates';
import { Select } from '../../common/Select';

const SPEED = '#818cf8';
const ACC = '#f0abfc';
const TARGET = '#fbbf24';

type Span = 'runs' | 'days';

function readGoal(): number | null {
  try {
    return parseGoal(pageStorage.getItem(KEY_GOAL_KEY));
  } catch {
    return null;
  }
}

const presses = (p: KeyPoint) => `${p.hits + p.misses} ${p.hits + p.misses === 1 ? 'press' : 'presses'}, ${p.misses} missed`;

export interface KeyTrendProps {
  readonly runs: readonly RunRecord[];
  /** The typist's own median time per press over all keys. */
  readonly medianMs: number | null;
  readonly selectedKey: string | null;
  readonly onSelectKey: (key: string | null) => void;
  readonly dayOf: DayOf;
}

/**
 * One key's speed (milliseconds per correct press, lower is faster) and accuracy over the runs
 * that kept per-key figures, or per day, against the typist's target: a goal they set, else their
 * own median over all keys.
 */
export function KeyTrend({ runs, medianMs, selectedKey, onSelectKey, dayOf }: KeyTrendProps) {
  const [span, setSpan] = useState<Span>('runs');
  const [goal, setGoal] = useState<number | null>(readGoal);
  const [goalText, setGoalText] = useState(() => (goal === null ? '' : String(goal)));
  const [goalProblem, setGoalProblem] = useState<string | null>(null);
  const selectId = useId();
  const goalId = useId();

  const keys = useMemo(() => keysWithRuns(runs), [runs]);
  const target = keyTarget(goal, medianMs);

  const view = useMemo(() => {
    if (selectedKey === null) return null;
    const perRun = keyRuns(runs, selectedKey);
    const points: ChartPoint[] = [];
    let figures: KeyPoint[];
    if (span === 'runs') {
      figures = perRun;
      for (const p of perRun) points.push({ tick: dayShort(dayOf(Date.parse(p.at))), when: runWhen(p.at), note: `${p.where}; ${presses(p)}` });
    } else {
      const days = keyDays(perRun, dayOf);
      figures = days;
      for (const d of days) points.push({ tick: dayShort(d.day), when: dayLong(d.day), note: presses(d) });
    }
    const ms = figures.map((f) => (f.ms === null ? null : Math.round(f.ms)));
    const window = span === 'runs' ? 10 : 7;
    const average = span === 'runs' ? 'Average of 10' : '7-day average';
    const acc = figures.map((f) => f.accuracy);
    return {
      count: perRun.length,
      points,
      speed: [
        { name: 'Time per press', values: ms, colour: SPEED, faint: true },
        { name: average, values: windowMean(ms, window), colour: SPEED },
      ],
      accuracy: [
        { name: 'Accuracy', values: acc, colour: ACC, faint: true },
        { name: average, values: windowMean(acc, window), colour: ACC },
      ],
      speedRange: fitRange(target ? [...ms, target.ms] : ms, { min: 0 }),
      accRange: fitRange(acc, { min: 0, max: 100 }),
      latest: perRun[perRun.length - 1] ?? null,
    };
  }, [runs, selectedKey, span, dayOf, target?.ms]);

  const targetLine = useMemo(
    () =>
      target
        ? { value: target.ms, colour: TARGET, label: target.from === 'goal' ? `Your goal: ${Math.round(target.ms)} ms (${goal} WPM)` : `Your median over all keys: ${Math.round(target.ms)} ms` }
        : undefined,
    [target?.ms, target?.from, goal],
  );

  function saveGoal(e: FormEvent) {
    e.preventDefault();
    const text = goalText.trim();
    const next = text === '' ? null : parseGoal(text);
    if (text !== '' && next === null) {
      setGoalProblem(`Enter a whole number of WPM from ${GOAL_MIN} to ${GOAL_MAX}, or leave it empty to use your median.`);
      return;
    }
    let ok = false;
    try {
      ok = writeAndReadBack(pageStorage, KEY_GOAL_KEY, next === null ? '' : String(next));
    } catch {
      ok = false;
    }
    if (!ok) {
      setGoalProblem('The goal could not be saved on this computer.');
      return;
    }
    setGoalProblem(null);
    setGoal(next);
  }

  const name = selectedKey === null ? '' : keyName(selectedKey);
  return (
    <div data-testid="key-trend">
      <div className="mb-5 flex flex-wrap items-end gap-x-6 gap-y-3">
        <div>
          <label htmlFor={selectId} className="mb-1 block text-sm text-gray-300">
            Key
          </label>
          <Select
            id={selectId}
            data-testid="key-trend-select"
            value={selectedKey ?? ''}
            onChange={(e) => onSelectKey(e.target.value === '' ? null : e.target.value)}
          >
            <option value="">Choose a key</option>
            {keys.map((k) => (
              <option key={k} value={k}>
                {keyName(k)}
              </option>
            ))}
          </Select>
        </div>
        <div role="group" aria-label="Show the key" className="flex gap-2">
          {(['runs', 'days'] as const).map((s) => (
            <button
              key={s}
              type="button"
              aria-pressed={span === s}
              onClick={() => setSpan(s)}
              className={`rounded-lg border px-3 py-1.5 text-sm ${span === s ? 'border-indigo-400 bg-indigo-500/20 text-white' : 'border-gray-700 bg-gray-800 text-gray-300 hover:bg-gray-700'}`}
            >
              {s === 'runs' ? 'Per text' : 'Per day'}
            </button>
          ))}
        </div>
        <form onSubmit={saveGoal} className="flex items-end gap-2">
          <div>
            <label htmlFor={goalId} className="mb-1 block text-sm text-gray-300">
              Goal per key (WPM)
            </label>
            <input
              id={goalId}
              data-testid="key-goal"
              inputMode="numeric"
              value={goalText}
              placeholder="your median"
              onChange={(e) => setGoalText(e.target.value)}
              className="w-36 rounded-lg border border-gray-600 bg-gray-800 px-3 py-1.5 text-gray-100 placeholder:text-gray-400"
            />
          </div>
          <button type="submit" className="rounded-lg border border-gray-700 bg-gray-800 px-3 py-1.5 text-sm text-gray-200 hover:bg-gray-700">
            Set goal
          </button>
        </form>
      </div>
      {goalProblem && (
        <p role="alert" className="mb-4 text-sm text-red-300">
          {goalProblem}
        </p>
      )}
      {view === null ? (
        <p className="text-gray-400">Choose a key here, on the heat map or among the weakest keys to see how it has changed.</p>
      ) : view.count === 0 ? (
        <p data-testid="key-trend-none" className="text-gray-400">
          {name} has no texts with per-key figures yet: the latest 300 texts keep them.
        </p>
      ) : (
        <>
          <p data-testid="key-trend-summary" className="mb-4 text-sm text-gray-300">
            {name} in its last {view.count === 1 ? 'text' : `${view.count} texts`}
            {view.latest?.ms != null && (
              <>
                : latest {Math.round(view.latest.ms)} ms per press ({msToWpm(view.latest.ms)} WPM equivalent), {view.latest.accuracy.toFixed(1)}% accurate
              </>
            )}
            . Time per press is from the cursor reaching the key to the right press: lower is faster.
          </p>
          <div className="grid grid-cols-1 gap-8 lg:grid-cols-2">
            <LineChart
              testId="chart-key-speed"
              label={`Time per press of ${name}, ${span === 'runs' ? 'per text' : 'per day'}, in milliseconds`}
              unit="ms"
              points={view.points}
              series={view.speed}
              range={view.speedRange}
              target={targetLine}
            />
            <LineChart
              testId="chart-key-accuracy"
              label={`Accuracy of ${name}, ${span === 'runs' ? 'per text' : 'per day'}, in percent`}
              unit="%"
              points={view.points}
              series={view.accuracy}
              range={view.accRange}
            />
          </div>
        </>
      )}
    </div>
  );
}
