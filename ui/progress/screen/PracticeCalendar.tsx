import type { Calendar } from '../logic/history';

const SHADES = ['#374151', '#312e81', '#4338ca', '#6366f1', '#a5b4fc'];

/** Shade of a day: none, then four steps up to the busiest day shown. */
function shade(minutes: number, max: number): string {
  if (minutes <= 0 || max <= 0) return SHADES[0]!;
  return SHADES[Math.min(4, 1 + Math.floor((minutes / max) * 3.999))]!;
}

const DAY_NAMES = ['Mon', '', 'Wed', '', 'Fri', '', 'Sun'];

export function PracticeCalendar({ calendar }: { calendar: Calendar }) {
  const { weeks, streak, maxMinutes } = calendar;
  return (
    <div className="flex flex-wrap items-start gap-8">
      <div className="flex gap-1" data-testid="calendar">
        <div className="mr-1 flex flex-col gap-1 text-xs text-gray-500" aria-hidden>
          {DAY_NAMES.map((d, i) => (
            <span key={i} className="h-4 leading-4 md:h-5 md:leading-5">
              {d}
            </span>
          ))}
        </div>
        {weeks.map((week, w) => (
          <div key={w} className="flex flex-col gap-1">
            {week.map((day, d) =>
              day === null ? (
                <span key={d} className="h-4 w-4 md:h-5 md:w-5" />
              ) : (
                <span
                  key={d}
                  data-day={day.day}
                  data-minutes={Math.round(day.minutes)}
                  title={`${day.day}: ${day.minutes > 0 ? `${Math.max(1, Math.round(day.minutes))} min` : 'no practice'}`}
                  className="h-4 w-4 rounded-sm md:h-5 md:w-5"
                  style={{ backgroundColor: shade(day.minutes, maxMinutes) }}
                />
              ),
            )}
          </div>
        ))}
      </div>
      <div>
        <p data-testid="streak" className="font-tektur text-4xl font-bold text-white">
          {streak} {streak === 1 ? 'day' : 'days'}
        </p>
        <p className="text-sm text-gray-400">current streak</p>
        <div className="mt-4 flex items-center gap-1 text-xs text-gray-400">
          less
          {SHADES.map((s) => (
            <span key={s} aria-hidden className="inline-block h-3 w-3 rounded-sm" style={{ backgroundColor: s }} />
          ))}
          more
        </div>
      </div>
    </div>
  );
}
