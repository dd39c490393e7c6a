// What the story screen draws of a story file and the story's stored record.

import type { Story } from './storyLibrary';
import { isChapterCompleted, storyPercent } from './storyProgress';

export interface ChapterRow {
  readonly chapter_id: number;
  /** Position in the file plus one. */
  readonly chapter_number: number;
  readonly chapter_name: string;
  /** The first 200 characters and "...". */
  readonly content: string;
  readonly completed: boolean;
}

export interface StoryView {
  readonly name: string;
  readonly image: string;
  readonly description: string;
  readonly rows: readonly ChapterRow[];
}

const PREVIEW_CHARS = 200;
const DESCRIPTION_PIECES = 150;

const text = (v: unknown): string => (typeof v === 'string' ? v : '');

export function buildStoryView(story: Story, record: Record<string, unknown>): StoryView {
  return {
    name: text(story.name),
    image: text(story.image),
    description: text(story.description),
    rows: story.chapters.map((c, i) => ({
      chapter_id: c.chapter_id,
      chapter_number: i + 1,
      chapter_name: text(c.chapter_name),
      content: `${text(c.content).slice(0, PREVIEW_CHARS)}...`,
      completed: isChapterCompleted(record, c.chapter_id),
    })),
  };
}

/** Completed rows out of all rows, to the nearest whole percent; 0 without a story. */
export function overallPercent(view: StoryView | null): number {
  if (!view) return 0;
  return storyPercent(view.rows.filter((r) => r.completed).length, view.rows.length);
}

/** The collapsed description, or null when it is short enough to show whole (no button then). */
export function collapsedDescription(description: string): string | null {
  const pieces = description.split(' ');
  return pieces.length > DESCRIPTION_PIECES ? `${pieces.slice(0, DESCRIPTION_PIECES).join(' ')}...` : null;
}
