// What the stories screen derives from the index and the stored progress.

import { roundHalfUp } from '../../practice/logic/engine';
import type { StoryEntry } from './storyLibrary';

const text = (v: unknown): string => (typeof v === 'string' ? v : '');

/** Stories whose name or description holds the search text, ignoring case only; index order kept. */
export function filterStories(stories: readonly StoryEntry[], search: string): StoryEntry[] {
  const wanted = search.toLowerCase();
  return stories.filter((s) => text(s.name).toLowerCase().includes(wanted) || text(s.description).toLowerCase().includes(wanted));
}

const LABEL_MAX = 15;
const WEB_ADDRESS = /^https?:\/\/[^\s/?#]+\S*$/i;

/** The source as the card prints it: up to 15 characters whole, longer ones cut with "...". */
export function sourceLabel(takenFrom: string): string {
  return takenFrom.length <= LABEL_MAX ? takenFrom : `${takenFrom.slice(0, LABEL_MAX)}...`;
}

/**
 * Where activating the source link may lead: only a web address, which the shell hands to the
 * user's browser. Anything else ("Ai Generated") is no address at all, and the link stays inert
 * rather than sending the window to a made-up page of its own origin.
 */
export function sourceHref(takenFrom: string): string | null {
  return WEB_ADDRESS.test(takenFrom) ? takenFrom : null;
}

/**
 * Share of a story's chapters completed, in percent and not rounded (the bars use it as it is,
 * the label rounds it); 0 for an entry that claims no chapters, never above 100.
 */
export function storiesPercent(completedChapters: number, chapters: number): number {
  return typeof chapters === 'number' && chapters > 0 ? Math.min((completedChapters / chapters) * 100, 100) : 0;
}

/** The card's percentage label: the nearest whole number, halves upward (12.5 shows as 13). */
export function percentLabel(percent: number): number {
  return roundHalfUp(percent);
}
