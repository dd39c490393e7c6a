// A chapter is typed in segments of up to 100 words, each joined by single spaces.

export const WORDS_PER_SEGMENT = 100;

const WHITE_SPACE = /\p{White_Space}+/u;

/**
 * Cuts a chapter's text at every run of white space. A run at the very start or end yields an
 * empty first or last word, so such a segment begins or ends with one space; the space between
 * two segments is never typed. A text with no characters at all has no segment: an empty one
 * could never be finished.
 */
export function cutSegments(content: string): string[] {
  if (content.length === 0) return [];
  const words = content.split(WHITE_SPACE);
  const segments: string[] = [];
  for (let start = 0; start < words.length; start += WORDS_PER_SEGMENT) {
    segments.push(words.slice(start, start + WORDS_PER_SEGMENT).join(' '));
  }
  return segments;
}
