import { LineChart } from './LineChart';
import type { DayPoint, RunSeries } from '../logic/history';

const WPM = '#818cf8';
const ACC = '#f0abfc';

function wpmRange(values: readonly (number | null)[]): number {
  const top = Math.max(0, ...values.map((v) => v ?? 0));
  return Math.max(20, Math.ceil(top / 20) * 20);
}

function accRange(values: readonly (number | null)[]): number {
  const low = Math.min(100, ...values.map((v) => v ?? 100));
  return Math.max(0, Math.floor(low / 10) * 10 - (low >= 100 ? 10 : 0));
}

const shortDay = (day: string) =>
  new Date(`${day}T12:00:00Z`).toLocaleDateString(undefined, { month: 'short', day: 'numeric', timeZone: 'UTC' });

export function History({ series, days }: { series: RunSeries; days: readonly DayPoint[] }) {
  const n = series.runs.length;
  const last = series.runs[n - 1];
  const dayWpm = days.map((d) => d.wpm);
  const dayAcc = days.map((d) => d.accuracy);
  return (
    <div className="grid grid-cols-1 gap-8 lg:grid-cols-2">
      <div data-testid="history-runs">
        <h3 className="mb-1 text-sm font-semibold text-gray-200">Per text (last {n === 1 ? 'text' : `${n} texts`})</h3>
        <p className="mb-3 text-xs text-gray-400">
          Latest: {last ? `${last.wpm} WPM, ${last.acc}% — ${last.where}` : '–'}
        </p>
        <LineChart
          label={`Speed of the last ${n} texts, latest ${last?.wpm ?? 0} WPM`}
          unit=""
          yMin={0}
          yMax={wpmRange(series.wpm)}
          series={[
            { name: 'WPM', values: series.wpm, colour: WPM, faint: true },
            { name: 'average of 10', values: series.wpmAverage, colour: WPM },
          ]}
          from="older"
          to="latest"
        />
        <div className="mt-4" />
        <LineChart
          label={`Accuracy of the last ${n} texts, latest ${last?.acc ?? 0}%`}
          unit="%"
          yMin={accRange(series.accuracy)}
          yMax={100}
          series={[
            { name: 'accuracy', values: series.accuracy, colour: ACC, faint: true },
            { name: 'average of 10', values: series.accuracyAverage, colour: ACC },
          ]}
          from="older"
          to="latest"
        />
      </div>
      <div data-testid="history-days">
        <h3 className="mb-1 text-sm font-semibold text-gray-200">Per day (last 90 days)</h3>
        <p className="mb-3 text-xs text-gray-400">Mean of each day's texts; days without practice are left blank.</p>
        <LineChart
          label="Mean speed per day over the last 90 days"
          yMin={0}
          yMax={wpmRange(dayWpm)}
          series={[{ name: 'WPM', values: dayWpm, colour: WPM }]}
          from={days[0] ? shortDay(days[0].day) : ''}
          to="today"
        />
        <div className="mt-4" />
        <LineChart
          label="Mean accuracy per day over the last 90 days"
          unit="%"
          yMin={accRange(dayAcc)}
          yMax={100}
          series={[{ name: 'accuracy', values: dayAcc, colour: ACC }]}
          from={days[0] ? shortDay(days[0].day) : ''}
          to="today"
        />
      </div>
    </div>
  );
}
