// What the typing area says to a screen reader: the word to type next whenever a new word comes
// up, and every wrong key with the character that was expected. Nothing on the keys in between,
// so a reader is not made to speak on every keystroke.

/** The parts of a run the announcements follow. */
export interface Heard {
  readonly text: string;
  readonly currentPosition: number;
  readonly errorCount: number;
  readonly finished: boolean;
}

/** How a character is spoken where a reader might skip it or misread it. */
export function spokenChar(ch: string): string {
  if (ch === ' ' || ch === '\u00a0') return 'space';
  if (ch === '\n') return 'Enter';
  if (ch === '\t') return 'Tab';
  if (ch.length === 1 && ch !== ch.toLowerCase()) return `capital ${ch}`;
  return ch;
}

/** The word that starts at `at` (up to the next white space). */
function wordAt(text: string, at: number): string {
  let end = at;
  while (end < text.length && !/\s/.test(text[end]!)) end++;
  return text.slice(at, end);
}

/**
 * What to say after the run moved from `before` to `now`, or null to stay quiet. `before` is null
 * for a new text. Work is constant per key except when a word is spoken.
 */
export function announcement(before: Heard | null, now: Heard): string | null {
  if (now.finished) return null;
  const at = now.currentPosition;
  const next = now.text[at];
  if (next === undefined) return null;
  // A new text, or the same one begun again (a reset, a retry after the panel).
  if (before === null || before.text !== now.text || before.finished || at < before.currentPosition) {
    const word = wordAt(now.text, at);
    return word === '' ? `Next: ${spokenChar(next)}` : `Next word: ${word}`;
  }
  if (now.errorCount > before.errorCount) return `Wrong key. Type ${spokenChar(next)}`;
  if (at !== before.currentPosition && at > 0 && /\s/.test(now.text[at - 1]!) && !/\s/.test(next)) {
    return `Next word: ${wordAt(now.text, at)}`;
  }
  return null;
}
