// Dates as the progress screen writes them, in US English. Days are "YYYY-MM-DD" local days;
// a run's time is shown in the page's own time zone.

const short = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', timeZone: 'UTC' });
const long = new Intl.DateTimeFormat('en-US', { weekday: 'long', month: 'long', day: 'numeric', year: 'numeric', timeZone: 'UTC' });
const run = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', year: 'numeric', hour: 'numeric', minute: '2-digit' });

const noon = (day: string) => new Date(`${day}T12:00:00Z`);

/** "Dec 12" */
export const dayShort = (day: string): string => short.format(noon(day));
/** "Saturday, December 12, 2026" */
export const dayLong = (day: string): string => long.format(noon(day));
/** "Dec 12, 2026, 2:05 PM" */
export const runWhen = (iso: string): string => run.format(new Date(iso));
