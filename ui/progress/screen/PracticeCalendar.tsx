import { useRef, useState, type KeyboardEvent } from 'react';
import type { Calendar, DayPoint } from '../logic/history';
import { formatDuration } from '../logic/history';
import { dayLong, dayShort } from './dates';

const SHADES = ['#374151', '#312e81', '#4338ca', '#6366f1', '#a5b4fc'];

/** Shade of a day: none, then four steps up to the busiest day shown. */
function shade(minutes: number, max: number): string {
  if (minutes <= 0 || max <= 0) return SHADES[0]!;
  return SHADES[Math.min(4, 1 + Math.floor((minutes / max) * 3.999))]!;
}

const DAY_NAMES = ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday'];
const DAY_LABELS = ['Mon', '', 'Wed', '', 'Fri', '', 'Sun'];

/** A day in words: its date, then what was practiced. */
export function dayText(d: DayPoint): string {
  if (d.runs === 0) return `${dayLong(d.day)}: no practice`;
  const runs = `${d.runs} ${d.runs === 1 ? 'text' : 'texts'}`;
  return `${dayLong(d.day)}: ${formatDuration(d.minutes * 60000)}, ${runs}, mean ${Math.round(d.wpm ?? 0)} WPM, ${(d.accuracy ?? 0).toFixed(1)}%`;
}

interface Cell {
  readonly week: number;
  readonly day: number;
}

/** The latest day shown: where the focus starts. */
function lastCell(weeks: Calendar['weeks']): Cell {
  const week = weeks.length - 1;
  const col = weeks[week] ?? [];
  let day = col.length - 1;
  while (day > 0 && col[day] === null) day--;
  return { week, day };
}

/**
 * A year of days, a column per week. One Tab stop: the arrow keys move between days (left and
 * right by week, up and down by day), Home and End to the row's ends; the day's figures are shown
 * under the grid and are its name for readers.
 */
export function PracticeCalendar({ calendar }: { calendar: Calendar }) {
  const { weeks, streak, longestStreak, maxMinutes } = calendar;
  const [focus, setFocus] = useState<Cell>(() => lastCell(weeks));
  const [shown, setShown] = useState<Cell | null>(null);
  const grid = useRef<HTMLTableElement>(null);

  const at = (c: Cell) => weeks[c.week]?.[c.day] ?? null;
  const current = at(focus) ? focus : lastCell(weeks);

  function move(to: Cell) {
    if (!at(to)) return;
    setFocus(to);
    setShown(to);
    grid.current?.querySelector<HTMLElement>(`[data-cell="${to.week}-${to.day}"]`)?.focus();
  }

  function onKeyDown(e: KeyboardEvent<HTMLTableElement>) {
    const { week, day } = current;
    const last = weeks.length - 1;
    let to: Cell | null = null;
    switch (e.key) {
      case 'ArrowLeft':
        to = { week: week - 1, day };
        break;
      case 'ArrowRight':
        to = week < last && !at({ week: week + 1, day }) ? lastCell(weeks) : { week: week + 1, day };
        break;
      case 'ArrowUp':
        to = { week, day: day - 1 };
        break;
      case 'ArrowDown':
        to = { week, day: day + 1 };
        break;
      case 'Home':
        to = e.ctrlKey ? { week: 0, day: 0 } : { week: 0, day };
        break;
      case 'End':
        to = e.ctrlKey || !at({ week: last, day }) ? lastCell(weeks) : { week: last, day };
        break;
      case 'PageUp':
        to = { week: Math.max(0, week - 4), day };
        break;
      case 'PageDown':
        to = { week: Math.min(last, week + 4), day };
        if (!at(to)) to = lastCell(weeks);
        break;
      default:
        return;
    }
    e.preventDefault();
    move(to);
  }

  const detail = shown ? at(shown) : null;
  // A month is named over the week holding its first day.
  const firstOfMonth = weeks.map((col) => col.find((d) => d !== null && d.day.endsWith('-01')) ?? null);

  return (
    <div className="space-y-6">
      <div data-testid="calendar">
        <div aria-hidden className="grid text-xs text-gray-400" style={{ gridTemplateColumns: `2.25rem repeat(${weeks.length}, minmax(0, 1fr))` }}>
          <span />
          {firstOfMonth.map((d, w) => (
            <span key={w} className="overflow-visible whitespace-nowrap">
              {d ? dayShort(d.day).split(' ')[0] : ''}
            </span>
          ))}
        </div>
        <table
          ref={grid}
          role="grid"
          aria-label="Practice calendar of the past year"
          aria-describedby="calendar-help"
          onKeyDown={onKeyDown}
          className="w-full table-fixed border-separate"
          style={{ borderSpacing: 0 }}
        >
          <colgroup>
            <col style={{ width: '2.25rem' }} />
          </colgroup>
          <tbody>
            {DAY_NAMES.map((name, d) => (
              <tr key={name}>
                <th scope="row" className="pr-1 text-left text-xs font-normal text-gray-400">
                  <span aria-hidden>{DAY_LABELS[d]}</span>
                  <span className="sr-only">{name}</span>
                </th>
                {weeks.map((col, w) => {
                  const day = col[d] ?? null;
                  if (!day) return <td key={w} className="p-px" />;
                  const isFocus = current.week === w && current.day === d;
                  return (
                    <td
                      key={w}
                      data-cell={`${w}-${d}`}
                      data-day={day.day}
                      data-minutes={Math.round(day.minutes)}
                      tabIndex={isFocus ? 0 : -1}
                      aria-label={dayText(day)}
                      aria-selected={shown !== null && shown.week === w && shown.day === d}
                      onFocus={() => {
                        setFocus({ week: w, day: d });
                        setShown({ week: w, day: d });
                      }}
                      onMouseEnter={() => setShown({ week: w, day: d })}
                      className="rounded-sm p-px outline-none focus-visible:ring-2 focus-visible:ring-white"
                    >
                      <span className="block aspect-square w-full rounded-sm" style={{ backgroundColor: shade(day.minutes, maxMinutes) }} />
                    </td>
                  );
                })}
              </tr>
            ))}
          </tbody>
        </table>
        <p data-testid="calendar-detail" aria-hidden className="mt-2 min-h-5 text-sm text-gray-300">
          {detail ? dayText(detail) : ''}
        </p>
        <p id="calendar-help" className="text-xs text-gray-400">
          Arrow keys move between days; the darker the square, the less practice.
        </p>
      </div>
      <div className="flex flex-wrap items-end justify-between gap-6">
      <div className="flex gap-10">
        <div>
          <p data-testid="streak" className="font-tektur text-4xl font-bold text-white">
            {streak} {streak === 1 ? 'day' : 'days'}
          </p>
          <p className="text-sm text-gray-400">current streak</p>
        </div>
        <div>
          <p data-testid="longest-streak" className="font-tektur text-4xl font-bold text-white">
            {longestStreak} {longestStreak === 1 ? 'day' : 'days'}
          </p>
          <p className="text-sm text-gray-400">longest streak</p>
        </div>
      </div>
      <div className="flex items-center gap-1 text-xs text-gray-400">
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
