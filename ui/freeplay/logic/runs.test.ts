import { describe, expect, it } from 'vitest';
import { cutRuns, nextRun, resumeAt, RUN_CHARS } from './runs';

/** A sentence of exactly `n` characters (n >= 2), ending in a full stop. */
const sentence = (n: number, letter = 'a') => `${letter.repeat(n - 1)}.`;

describe('cutting a text into runs', () => {
  it('cuts at the sentence end nearest 300 characters, never types the space between runs, and loses nothing', () => {
    const text = Array.from({ length: 12 }, (_, i) => sentence(90 + i, String.fromCharCode(97 + i))).join(' ');
    const runs = cutRuns(text);
    expect(runs.join(' ')).toBe(text);
    for (const run of runs) {
      expect(run).toMatch(/^\S.*\.$/);
      expect(run.length).toBeGreaterThanOrEqual(150);
      expect(run.length).toBeLessThanOrEqual(450);
    }
    // 90 + 91 + 92 with their spaces is 275, with the next 369: the nearer is 275.
    expect(runs[0]!.length).toBe(275);
  });

  it.each([
    ['a question or exclamation, closing quote included', `${sentence(200)} "Why ${'b'.repeat(90)}?" ${'c'.repeat(300)}`, `${sentence(200)} "Why ${'b'.repeat(90)}?"`],
    ['no sentence end in reach: the last space before 300', `${'word '.repeat(100)}end`, `${'word '.repeat(60).trim()}`],
    ['an ellipsis is no sentence end', `${'a'.repeat(200)}... ${'b'.repeat(99)}. ${'c'.repeat(300)}`, `${'a'.repeat(200)}... ${'b'.repeat(99)}.`],
    ['a stop inside a word is no sentence end', `${'x.y '.repeat(120)}z`, `${'x.y '.repeat(75).trim()}`],
  ])('%s', (_name, text, first) => {
    const runs = cutRuns(text);
    expect(runs[0]).toBe(first);
    expect(runs.join(' ')).toBe(text);
  });

  it('keeps a short text whole, and cuts one long word at the target', () => {
    expect(cutRuns('Just this.')).toEqual(['Just this.']);
    expect(cutRuns('a'.repeat(450))).toHaveLength(1);
    const long = 'a'.repeat(700);
    expect(cutRuns(long)).toEqual(['a'.repeat(RUN_CHARS), 'a'.repeat(400)]);
    expect(cutRuns('')).toEqual([]);
  });
});

describe('resuming', () => {
  it.each([
    [3, 31, 3],
    [0, 31, 0],
    [31, 31, 0],
    [99, 5, 0],
    [-1, 5, 0],
    [2.5, 5, 0],
  ])('stored run %s of %s texts resumes at %s', (stored, count, at) => {
    expect(resumeAt(stored, count)).toBe(at);
  });

  it('goes on to the next run, and from the last back to the first', () => {
    expect(nextRun(0, 3)).toBe(1);
    expect(nextRun(2, 3)).toBe(0);
  });
});
