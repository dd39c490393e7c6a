import { describe, expect, it } from 'vitest';
import { addResult, emptyTestResults, judgeBest, MAX_TEST_RESULTS, mergeTestResults, parseTestResults, type TestResult, type TestResults } from './testResults';

const at = (minute: number) => new Date(Date.UTC(2026, 11, 18, 8, 0) + minute * 60000).toISOString();
function result(minute: number, wpm: number, over: Partial<TestResult> = {}): TestResult {
  return { at: at(minute), seconds: 60, words: 'common', punctuation: false, wpm, raw: wpm + 4, accuracy: 96, consistency: 80, chars: wpm * 5, errors: 3, ...over };
}
const withAll = (...rs: TestResult[]) => rs.reduce(addResult, emptyTestResults());

describe('personal bests', () => {
  it('are kept per duration and word set; a first test is a best, a tie is not', () => {
    let v = emptyTestResults();
    expect(judgeBest(v, result(0, 50))).toEqual({ previous: null, isNew: true });
    v = addResult(v, result(0, 50));
    expect(judgeBest(v, result(1, 50))).toEqual({ previous: 50, isNew: false });
    expect(judgeBest(v, result(1, 51))).toEqual({ previous: 50, isNew: true });
    expect(judgeBest(v, result(1, 30, { seconds: 15 }))).toEqual({ previous: null, isNew: true });
    expect(judgeBest(v, result(1, 30, { words: 'more' }))).toEqual({ previous: null, isNew: true });
    v = addResult(v, result(2, 40));
    expect(v.bests).toEqual({ '60 common': { wpm: 50, at: at(0) } });
  });

  it('outlive the results that leave the list of the latest 1,000', () => {
    let v = withAll(result(0, 120));
    for (let i = 1; i <= MAX_TEST_RESULTS; i++) v = addResult(v, result(i, 40));
    expect(v.results).toHaveLength(MAX_TEST_RESULTS);
    expect(v.results[0]!.at).toBe(at(1));
    expect(v.bests['60 common']!.wpm).toBe(120);
  });
});

describe('the stored results', () => {
  it('read back what was written, in time order', () => {
    const v = withAll(result(5, 40), result(1, 60, { seconds: 15, words: 'more', punctuation: true }));
    expect(v.results.map((r) => r.at)).toEqual([at(1), at(5)]);
    expect(parseTestResults(JSON.parse(JSON.stringify(v)))).toEqual({ ok: true, value: v });
  });

  it.each([
    ['not an object', [], 'not an object'],
    ['another version', { version: 2, results: [] }, 'version'],
    ['a duration not offered', { version: 1, results: [{ ...result(0, 40), seconds: 45 }] }, 'result 1: its "seconds"'],
    ['a word set not offered', { version: 1, results: [{ ...result(0, 40), words: 'rare' }] }, '"words"'],
    ['an accuracy above 100', { version: 1, results: [{ ...result(0, 40), accuracy: 101 }] }, '"accuracy"'],
    ['a negative speed', { version: 1, results: [{ ...result(0, 40), wpm: -1 }] }, '"wpm"'],
    ['a time that is not one', { version: 1, results: [{ ...result(0, 40), at: 'yesterday' }] }, '"at"'],
    ['a best of an unknown test', { version: 1, results: [], bests: { '45 common': { wpm: 1, at: at(0) } } }, 'best'],
  ])('refuse %s', (_name, value, why) => {
    const r = parseTestResults(value);
    expect(r.ok).toBe(false);
    expect(!r.ok && r.why).toContain(why);
  });
});

describe('merging results', () => {
  it('unites both sides by time, a test of the same time and duration once, and keeps the better best', () => {
    const here = withAll(result(1, 40), result(3, 70));
    const there: TestResults = withAll(result(2, 55), result(3, 70), result(3, 20, { seconds: 15 }), result(4, 90, { words: 'more' }));
    const merged = mergeTestResults(here, there);
    expect(merged.results.map((r) => `${r.at.slice(14, 16)} ${r.seconds}`)).toEqual(['01 60', '02 60', '03 60', '03 15', '04 60']);
    expect(merged.bests).toEqual({ '60 common': { wpm: 70, at: at(3) }, '15 common': { wpm: 20, at: at(3) }, '60 more': { wpm: 90, at: at(4) } });
    expect(mergeTestResults(merged, there)).toEqual(merged);
  });
});
