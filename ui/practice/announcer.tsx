import { useEffect } from 'react';
import { announcement, type Heard } from './logic/announcement';
import type { RunFeed } from './runFeed';

// One polite live region for the whole page, present from the start so that readers follow it.
let region: HTMLElement | null = null;
let alternate = false;

/**
 * Says `text` to a screen reader, once the reader is free. The same text twice in a row is said
 * again: a trailing no-break space alternates so that the region's content always changes.
 */
export function announce(text: string): void {
  if (!region) return;
  alternate = !alternate;
  region.textContent = alternate ? text : `${text}\u00a0`;
}

/** The page's live region; drawn once, beside the screens. */
export function LiveRegion() {
  return (
    <div
      ref={(el) => {
        region = el;
      }}
      data-announcer=""
      role="status"
      aria-live="polite"
      aria-atomic="true"
      className="sr-only"
    />
  );
}

/**
 * Follows a run and says the next word and each wrong key (see `announcement`). Draws nothing; it
 * writes to the live region only when there is something to say.
 */
export function RunAnnouncer({ feed }: { feed: RunFeed }) {
  useEffect(() => {
    let heard: Heard | null = null;
    const listen = () => {
      const now = feed.get();
      const said = announcement(heard, now);
      heard = now;
      if (said !== null) announce(said);
    };
    listen();
    return feed.subscribe(listen);
  }, [feed]);
  return null;
}
