// A prepared text is typed in runs of about RUN_CHARS characters, each ending at a sentence end
// where there is one, in order. The space between two runs is never typed.

export const RUN_CHARS = 300;
/** A run is cut at the sentence end nearest RUN_CHARS, no longer than this... */
const LONGEST = 450;
/** ...and no shorter than this; without one, at the last space before RUN_CHARS. */
const SHORTEST = 150;

// A sentence ends at . ! or ? (closing quotes and brackets after it included) followed by a space;
// an ellipsis is more often a pause inside one, and is no end.
const SENTENCE_END = /(?<!\.)[.!?]["')\]]*(?= )/g;

/** The sentence end between from+SHORTEST and from+LONGEST nearest to RUN_CHARS; -1 when none. */
function sentenceCut(text: string, from: number): number {
  SENTENCE_END.lastIndex = from + SHORTEST;
  let best = -1;
  for (let m = SENTENCE_END.exec(text); m !== null; m = SENTENCE_END.exec(text)) {
    const end = m.index + m[0].length;
    if (end - from > LONGEST) break;
    if (best < 0 || Math.abs(end - from - RUN_CHARS) < Math.abs(best - from - RUN_CHARS)) best = end;
  }
  return best;
}

/** The runs of `text` (single-spaced, trimmed, as `prepareText` gives it). */
export function cutRuns(text: string): string[] {
  const runs: string[] = [];
  let from = 0;
  while (from < text.length) {
    if (text.length - from <= LONGEST) {
      runs.push(text.slice(from));
      break;
    }
    let end = sentenceCut(text, from);
    if (end < 0) {
      // No sentence ends in reach: the last space before the target, else (one long word) the target.
      const space = text.lastIndexOf(' ', from + RUN_CHARS);
      end = space > from ? space : from + RUN_CHARS;
    }
    runs.push(text.slice(from, end));
    from = text[end] === ' ' ? end + 1 : end;
  }
  return runs;
}

/** Where typing resumes: the stored run, brought into range (a text of `count` runs). */
export function resumeAt(stored: number, count: number): number {
  if (count <= 0 || !Number.isInteger(stored) || stored < 0) return 0;
  return stored >= count ? 0 : stored;
}

/** The run after `index`; the last run leads back to the first. */
export function nextRun(index: number, count: number): number {
  return index + 1 >= count ? 0 : index + 1;
}
