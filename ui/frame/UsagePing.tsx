import { useEffect } from 'react';
import { settings } from './settings';

// Once per page load, not per mount: StrictMode and remounts must not count a visit twice.
let sent = false;

export function sendUsagePing(fetchFn: typeof fetch = fetch, base = settings.visitCounterUrl): void {
  if (sent) return;
  sent = true;
  let url: string;
  try {
    url = new URL('increment.php', base).toString();
  } catch (error) {
    console.error('VisitTally tracking error:', error);
    return;
  }
  fetchFn(url, { method: 'GET' }).catch((error: unknown) => {
    console.error('VisitTally tracking error:', error);
  });
}

/** Counts one visit with the maker's counter; draws nothing and never affects the interface. */
export function UsagePing() {
  useEffect(() => {
    sendUsagePing();
  }, []);
  return null;
}
