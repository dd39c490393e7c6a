// Timed speed tests, kept under "testResults":
//   {"version":1,"results":[{"at":"<ISO end time>","seconds":60,"words":"common","punctuation":false,
//     "wpm":62,"raw":66,"accuracy":96,"consistency":81,"chars":310,"errors":12}, …],
//    "bests":{"60 common":{"wpm":71,"at":"<ISO time>"}}}
// results: the latest MAX_TEST_RESULTS, oldest first. bests: the fastest test per duration and
// word set, kept apart so a best outlives the results that leave the list.

import type { JsonStoreShape, Parsed } from './jsonStore';
import { isIsoTime } from './customTexts';

export const TEST_RESULTS_KEY = 'testResults';
export const MAX_TEST_RESULTS = 1000;
export const TEST_SECONDS = [15, 30, 60, 120] as const;
export type TestSeconds = (typeof TEST_SECONDS)[number];
export const WORD_SETS = ['common', 'more'] as const;
export type WordSet = (typeof WORD_SETS)[number];

export interface TestResult {
  readonly at: string;
  readonly seconds: TestSeconds;
  readonly words: WordSet;
  readonly punctuation: boolean;
  readonly wpm: number;
  readonly raw: number;
  readonly accuracy: number;
  readonly consistency: number;
  /** Characters typed correctly, and wrong keys. */
  readonly chars: number;
  readonly errors: number;
}

export interface Best {
  readonly wpm: number;
  readonly at: string;
}

export interface TestResults {
  readonly version: 1;
  readonly results: readonly TestResult[];
  readonly bests: Readonly<Record<string, Best>>;
}

export const emptyTestResults = (): TestResults => ({ version: 1, results: [], bests: {} });

/** The personal best's name: "60 common". */
export const bestKey = (seconds: TestSeconds, words: WordSet): string => `${seconds} ${words}`;

type Json = Record<string, unknown>;
const isObject = (v: unknown): v is Json => typeof v === 'object' && v !== null && !Array.isArray(v);
const isCount = (v: unknown): v is number => Number.isSafeInteger(v) && (v as number) >= 0;
const isPercent = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v) && v >= 0 && v <= 100;
const BEST_KEYS = new Set(TEST_SECONDS.flatMap((s) => WORD_SETS.map((w) => bestKey(s, w))));

function resultProblem(r: unknown): string | null {
  if (!isObject(r)) return 'it is not an object';
  if (!isIsoTime(r.at)) return 'its "at" is not a time';
  if (!(TEST_SECONDS as readonly unknown[]).includes(r.seconds)) return 'its "seconds" is not 15, 30, 60 or 120';
  if (!(WORD_SETS as readonly unknown[]).includes(r.words)) return 'its "words" is not "common" or "more"';
  if (typeof r.punctuation !== 'boolean') return 'its "punctuation" is not true or false';
  for (const name of ['wpm', 'raw', 'chars', 'errors'] as const) if (!isCount(r[name])) return `its "${name}" is not a whole number from 0`;
  for (const name of ['accuracy', 'consistency'] as const) if (!isPercent(r[name])) return `its "${name}" is not a number from 0 to 100`;
  return null;
}

/** A stored or backed-up value as results, every one checked; or why it cannot be used. */
export function parseTestResults(value: unknown): Parsed<TestResults> {
  if (!isObject(value)) return { ok: false, why: 'it is not an object' };
  if (value.version !== 1) return { ok: false, why: 'its version is not 1' };
  if (!Array.isArray(value.results)) return { ok: false, why: 'it holds no list of results' };
  const results: TestResult[] = [];
  for (const [i, r] of value.results.entries()) {
    const problem = resultProblem(r);
    if (problem !== null) return { ok: false, why: `result ${i + 1}: ${problem}` };
    const t = r as unknown as TestResult;
    results.push({
      at: t.at,
      seconds: t.seconds,
      words: t.words,
      punctuation: t.punctuation,
      wpm: t.wpm,
      raw: t.raw,
      accuracy: t.accuracy,
      consistency: t.consistency,
      chars: t.chars,
      errors: t.errors,
    });
  }
  const bests: Record<string, Best> = {};
  const stored = value.bests ?? {};
  if (!isObject(stored)) return { ok: false, why: 'its "bests" is not an object' };
  for (const [key, b] of Object.entries(stored)) {
    if (!BEST_KEYS.has(key) || !isObject(b) || !isCount(b.wpm) || !isIsoTime(b.at)) return { ok: false, why: `its best ${JSON.stringify(key)} is not valid` };
    bests[key] = { wpm: b.wpm, at: b.at };
  }
  return { ok: true, value: { version: 1, results: sortByTime(results), bests } };
}

const sortByTime = (results: TestResult[]): TestResult[] => results.sort((a, b) => (a.at < b.at ? -1 : a.at > b.at ? 1 : 0));

export const serializeTestResults = (v: TestResults): string => JSON.stringify(v);

export const TEST_RESULTS: JsonStoreShape<TestResults> = {
  key: TEST_RESULTS_KEY,
  empty: emptyTestResults,
  parse: parseTestResults,
  serialize: serializeTestResults,
};

/** The best before a test and whether the test beats it. A first test with any speed is a best. */
export function judgeBest(v: TestResults, r: Pick<TestResult, 'seconds' | 'words' | 'wpm'>): { previous: number | null; isNew: boolean } {
  const previous = v.bests[bestKey(r.seconds, r.words)]?.wpm ?? null;
  return { previous, isNew: r.wpm > (previous ?? 0) };
}

function withBest(bests: Readonly<Record<string, Best>>, r: TestResult): Readonly<Record<string, Best>> {
  const key = bestKey(r.seconds, r.words);
  const held = bests[key];
  return held && held.wpm >= r.wpm ? bests : { ...bests, [key]: { wpm: r.wpm, at: r.at } };
}

/** The list with `r` added in time order, the oldest beyond MAX_TEST_RESULTS dropped; its best kept. */
export function addResult(v: TestResults, r: TestResult): TestResults {
  const results = sortByTime([...v.results, r]);
  return { version: 1, results: results.slice(-MAX_TEST_RESULTS), bests: withBest(v.bests, r) };
}

/** Both sides' results by time, a result of the same time and duration once; the better best of each. */
export function mergeTestResults(current: TestResults, incoming: TestResults): TestResults {
  const byId = new Map<string, TestResult>();
  for (const r of [...current.results, ...incoming.results]) {
    const id = `${r.at} ${r.seconds}`;
    if (!byId.has(id)) byId.set(id, r);
  }
  const bests: Record<string, Best> = { ...current.bests };
  for (const [key, b] of Object.entries(incoming.bests)) if (!bests[key] || b.wpm > bests[key].wpm) bests[key] = b;
  return { version: 1, results: sortByTime([...byId.values()]).slice(-MAX_TEST_RESULTS), bests };
}
