// The backup file: one versioned JSON object holding every value the page keeps, each as it is
// stored, so that progress can move to another machine and back.
//
//   {"format": "clavora-progress", "version": 1, "savedAt": "...", "app": "0.1.0",
//    "data": {"typingProgress": {...}, "storyProgress": {...}, "keyStats": {...}, "effects": "light", "keyGoal": 60},
//    "unreadable": {"storyProgress": "<stored text>"}}
//
// "unreadable" keeps, as text, a stored value that no screen can read, so that a backup taken
// before a restore loses nothing; it is never restored.
//
// Reading a file checks every level record and chapter entry as the screens read them; those they
// cannot use are left out of a restore and named (entries.ts). The file is read a slice at a time
// (slices.ts): it may be large, and the page stays live.

import { parseEffects, EFFECTS_KEY, type EffectsMode } from '../../../practice/logic/effects';
import { LAYOUT_CHOICE_KEY, layoutChoiceText, parseLayoutChoice, type LayoutChoice } from '../../../practice/logic/layoutChoice';
import {
  isObject,
  LAYOUT_PROGRESS_KEY,
  readStoredObject,
  readStoryProgress,
  readTypingProgress,
  STORY_PROGRESS_KEY,
  TYPING_PROGRESS_KEY,
  type Json,
} from '../../../practice/logic/progressValues';
import type { KeyValueStorage } from '../../../practice/logic/storage';
import {
  fitHistorySteps,
  KEY_STATS_KEY,
  keyStatsChecks,
  parseKeyStats,
  storedKeyStats,
  type DayOf,
  type KeyStats,
  type LayoutStats,
} from '../../../practice/logic/keyStats';
import { CUSTOM_TEXTS_KEY, parseCustomTexts } from '../../../practice/logic/customTexts';
import { parseTestResults, TEST_RESULTS_KEY } from '../../../practice/logic/testResults';
import { GOAL_MAX, GOAL_MIN, KEY_GOAL_KEY, parseGoal } from '../../logic/keyTrend';
import { JsonProblem, JsonReader } from './jsonReader';
import { LeftOutCollector, usableLayoutLevels, usableLevels, usableStories, type KnownContent, type LeftOutList } from './entries';
import { runToEnd, standingAt, within, type Job } from './slices';

export type { KnownContent, LeftOutList };

export const BACKUP_FORMAT = 'clavora-progress';
export const BACKUP_VERSION = 1;
/** Larger files are refused before they are read: years of practice take well under this. */
export const MAX_BACKUP_BYTES = 32 * 1024 * 1024;

/** The stored values a backup carries, in the order the file lists them. */
export const BACKUP_KEYS = [
  TYPING_PROGRESS_KEY,
  STORY_PROGRESS_KEY,
  KEY_STATS_KEY,
  EFFECTS_KEY,
  CUSTOM_TEXTS_KEY,
  TEST_RESULTS_KEY,
  LAYOUT_PROGRESS_KEY,
  LAYOUT_CHOICE_KEY,
  KEY_GOAL_KEY,
] as const;
export type BackupKey = (typeof BACKUP_KEYS)[number];

export interface BackupData {
  typingProgress?: Json;
  storyProgress?: Json;
  /** As stored; it has passed the statistics' own reader. */
  keyStats?: Json;
  effects?: EffectsMode;
  /** As stored; each has passed its store's own reader. */
  customTexts?: Json;
  testResults?: Json;
  /** Level progress of the layouts with levels of their own, by layout. */
  layoutProgress?: Json;
  keyboardLayout?: LayoutChoice;
  /** The typist's goal for a key's speed, in WPM. */
  keyGoal?: number;
}

/** Values with a reader of their own, checked whole and kept as they are stored. */
export const OWN_READERS = {
  customTexts: parseCustomTexts,
  testResults: parseTestResults,
} as const;
type OwnReaderKey = keyof typeof OWN_READERS;
const hasOwnReader = (key: BackupKey): key is OwnReaderKey => Object.hasOwn(OWN_READERS, key);

/** What the page's store holds, read as the screens read it. */
export interface StoredValues {
  readonly data: BackupData;
  /** Stored texts no screen can read, by key. */
  readonly unreadable: Partial<Record<BackupKey, string>>;
}

export interface Backup extends StoredValues {
  readonly version: number;
  readonly savedAt: string;
  readonly app: string;
  /** The statistics as figures, when the file holds them: checked, and as the history keeps them. */
  readonly statistics?: KeyStats;
  /** Level records and chapter entries of the file that no screen can use: not restored. */
  readonly leftOut: LeftOutList;
}

export type ParsedBackup = { readonly ok: true; readonly backup: Backup } | { readonly ok: false; readonly problem: string };

const LABELS: Record<BackupKey, string> = {
  typingProgress: 'level progress',
  storyProgress: 'story progress',
  keyStats: 'statistics',
  effects: 'effects choice',
  customTexts: 'your texts',
  testResults: 'speed test results',
  layoutProgress: 'level progress of other layouts',
  keyboardLayout: 'keyboard layout choice',
  keyGoal: 'goal per key',
};

/** A store that holds one text, for running a value through the readers the screens use. */
function oneValue(key: string, text: string): KeyValueStorage {
  return {
    getItem: (k) => (k === key ? text : null),
    setItem: () => {
      throw new Error('read only');
    },
  };
}

type BackupValue = Json | EffectsMode | LayoutChoice | number;

/** The value under `key` as the screens would read it from `text`; undefined when they cannot. */
function readValue(key: BackupKey, text: string): BackupValue | undefined {
  if (key === 'keyStats') return parseKeyStats(text).ok ? (JSON.parse(text) as Json) : undefined;
  if (hasOwnReader(key)) {
    try {
      const value: unknown = JSON.parse(text);
      return OWN_READERS[key](value).ok ? (value as Json) : undefined;
    } catch {
      return undefined;
    }
  }
  return readSimple(key, text);
}

function readSimple(key: Exclude<BackupKey, 'keyStats' | OwnReaderKey>, text: string): BackupValue | undefined {
  switch (key) {
    case 'layoutProgress': {
      const r = readStoredObject(oneValue(key, text), key);
      return r.writable && Object.values(r.value).every(isObject) ? r.value : undefined;
    }
    case 'keyboardLayout': {
      const r = parseLayoutChoice(text);
      return r.damaged === null ? r.choice : undefined;
    }
    case 'typingProgress': {
      const r = readTypingProgress(oneValue(key, text));
      return r.writable ? r.value : undefined;
    }
    case 'storyProgress': {
      const r = readStoryProgress(oneValue(key, text));
      return r.writable ? r.value : undefined;
    }
    case 'effects':
      return parseEffects(text) ?? undefined;
    case 'keyGoal':
      return parseGoal(text) ?? undefined;
  }
}

/** The stored text of a value as this page writes it. */
export function storedText(key: BackupKey, value: BackupValue): string {
  if (key === 'keyboardLayout') return layoutChoiceText(value as LayoutChoice);
  return key === 'effects' ? (value as string) : JSON.stringify(value);
}

/** A stored text that holds no value: an emptied key goal (the typist's own median is the target then). */
const holdsNothing = (key: BackupKey, text: string): boolean => key === KEY_GOAL_KEY && text.trim() === '';

/**
 * Reads every value a backup carries. A value that cannot be reached, parsed or used is kept as
 * its text in `unreadable` (a store that throws on reading gives nothing to keep).
 */
export function readStoredValues(storage: KeyValueStorage): StoredValues {
  const data: Record<string, unknown> = {};
  const unreadable: Partial<Record<BackupKey, string>> = {};
  for (const key of BACKUP_KEYS) {
    let text: string | null;
    try {
      text = storage.getItem(key);
    } catch {
      continue;
    }
    if (text === null || holdsNothing(key, text)) continue;
    const value = readValue(key, text);
    if (value === undefined) unreadable[key] = text;
    else data[key] = value;
  }
  return { data: data as BackupData, unreadable };
}

/** True when nothing is stored at all: a backup would be empty. */
export function isEmpty(values: StoredValues): boolean {
  return Object.keys(values.data).length === 0 && Object.keys(values.unreadable).length === 0;
}

/** The file's text: pretty-printed, members in a fixed order, stored values in their own order. */
export function backupText(values: StoredValues, savedAt: Date, app: string): string {
  const data: Record<string, unknown> = {};
  for (const key of BACKUP_KEYS) if (values.data[key] !== undefined) data[key] = values.data[key];
  const file: Record<string, unknown> = {
    format: BACKUP_FORMAT,
    version: BACKUP_VERSION,
    savedAt: savedAt.toISOString(),
    app,
    data,
  };
  const unreadable: Record<string, string> = {};
  for (const key of BACKUP_KEYS) if (values.unreadable[key] !== undefined) unreadable[key] = values.unreadable[key]!;
  if (Object.keys(unreadable).length > 0) file.unreadable = unreadable;
  return `${JSON.stringify(file, null, 2)}\n`;
}

/** "clavora-progress-YYYY-MM-DD.json", by the local date. */
export function backupFileName(date: Date): string {
  const two = (n: number) => String(n).padStart(2, '0');
  return `clavora-progress-${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}.json`;
}

const refuse = (problem: string): ParsedBackup => ({ ok: false, problem });

function describe(v: unknown): string {
  if (v === undefined) return 'missing';
  if (v === null) return 'null';
  if (Array.isArray(v)) return 'a list';
  if (typeof v === 'object') return 'an object';
  if (typeof v === 'string') return 'a text';
  return `a ${typeof v}`;
}

const ISO_TIME = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,9})?Z$/;

/** Characters read between two looks at the clock. */
const READ_CHARS = 64 * 1024;
/** Of the whole read, the share the JSON takes; the checks of the values take the rest. */
const JSON_SHARE = 0.6;

/**
 * Reads a backup file completely before anything is touched, as a job run in slices. Every
 * refusal names what is wrong, in words for the user. Entries no screen can use are left out and
 * listed; statistics longer than the history are folded as recording folds them, by `dayOf`.
 */
export function* readBackup(text: string, content: KnownContent, dayOf: DayOf): Job<ParsedBackup> {
  if (!/\S/.test(text)) return refuse('The file is empty.');
  const reader = new JsonReader(text, text.charCodeAt(0) === 0xfeff ? 1 : 0);
  try {
    while (!reader.step(READ_CHARS)) yield reader.progress * JSON_SHARE;
  } catch (error) {
    if (!(error instanceof JsonProblem)) throw error;
    return refuse(
      error.tooDeep ? `This is not a Clavora backup: ${error.message}.` : `This is not a Clavora backup: the file is not valid JSON (${error.message}).`,
    );
  }
  const file = reader.value;
  if (!isObject(file) || file.format !== BACKUP_FORMAT) {
    return refuse(`This is not a Clavora backup: it does not say "format": "${BACKUP_FORMAT}".`);
  }
  const { version } = file;
  if (typeof version !== 'number' || !Number.isInteger(version) || version < 1) {
    return refuse('The backup has no valid format version ("version" must be a whole number from 1).');
  }
  if (version > BACKUP_VERSION) {
    return refuse(
      `The backup was made by a newer Clavora (format version ${version}); this one reads version ${BACKUP_VERSION}. Update Clavora to restore it.`,
    );
  }
  const { savedAt, app, data } = file;
  if (typeof savedAt !== 'string' || !ISO_TIME.test(savedAt) || Number.isNaN(Date.parse(savedAt))) {
    return refuse('The backup\'s date ("savedAt") is not a valid time.');
  }
  if (typeof app !== 'string' || app === '') return refuse('The backup does not say which Clavora made it ("app").');
  if (!isObject(data)) return refuse(`The backup holds no progress: "data" is ${describe(data)}, not an object.`);

  const known = new Set<string>(BACKUP_KEYS);
  for (const name of Object.keys(data)) {
    if (!known.has(name)) return refuse(`The backup holds "${name}", which this version of Clavora does not know.`);
  }
  const unreadable: Partial<Record<BackupKey, string>> = {};
  if (Object.hasOwn(file, 'unreadable')) {
    const kept = file.unreadable;
    if (!isObject(kept) || !Object.entries(kept).every(([k, v]) => known.has(k) && typeof v === 'string')) {
      return refuse('The backup\'s "unreadable" part is not a list of stored texts by key.');
    }
    Object.assign(unreadable, kept);
  }

  const read: BackupData = {};
  const leftOut = new LeftOutCollector();
  let statistics: KeyStats | undefined;
  for (const key of BACKUP_KEYS) {
    if (!Object.hasOwn(data, key)) continue;
    const value = data[key];
    const wrong = (was: string, wanted: string) => refuse(`The backup's ${LABELS[key]} ("${key}") is ${was}, not ${wanted}.`);
    if (key === 'effects') {
      const effects = typeof value === 'string' ? parseEffects(value) : null;
      if (effects === null) return wrong(typeof value === 'string' ? JSON.stringify(value) : describe(value), '"full" or "light"');
      read.effects = effects;
      continue;
    }
    if (key === 'keyGoal') {
      const goal = typeof value === 'number' && Number.isInteger(value) ? parseGoal(String(value)) : null;
      if (goal === null) return wrong(typeof value === 'string' ? JSON.stringify(value) : typeof value === 'number' ? String(value) : describe(value), `a whole number of WPM from ${GOAL_MIN} to ${GOAL_MAX}`);
      read.keyGoal = goal;
      continue;
    }
    if (key === 'keyboardLayout') {
      const choice = parseLayoutChoice(JSON.stringify(value ?? null));
      if (choice.damaged !== null) return refuse(`The backup's ${LABELS[key]} ("${key}") cannot be read: ${choice.damaged}.`);
      read.keyboardLayout = choice.choice;
      continue;
    }
    if (!isObject(value)) return wrong(describe(value), 'an object');
    if (hasOwnReader(key)) {
      const parsed = OWN_READERS[key](value);
      if (!parsed.ok) return refuse(`The backup's ${LABELS[key]} ("${key}") cannot be read: ${parsed.why}.`);
      read[key] = value;
    } else if (key === 'typingProgress') {
      read.typingProgress = yield* standingAt(usableLevels(value, content.levels, leftOut), JSON_SHARE);
    } else if (key === 'layoutProgress') {
      read.layoutProgress = yield* standingAt(usableLayoutLevels(value, content, leftOut), JSON_SHARE);
    } else if (key === 'storyProgress') {
      const { stories } = content;
      if ('unavailable' in stories) {
        if (Object.keys(value).length > 0) return refuse(`The backup's ${LABELS[key]} ("${key}") cannot be checked: ${stories.unavailable}.`);
        read.storyProgress = value;
      } else read.storyProgress = yield* standingAt(usableStories(value, stories, leftOut), JSON_SHARE);
    } else {
      try {
        statistics = yield* within(keyStatsChecks(value), JSON_SHARE, 0.95 - JSON_SHARE);
      } catch (error) {
        if (!(error instanceof Error && error.name === 'InvalidKeyStats')) throw error;
        return refuse(`The backup's ${LABELS[key]} ("${key}") cannot be read: ${error.message.replace(/^keyStats: /, '')}.`);
      }
      // Runs beyond what the history keeps are folded now: stored as they are, every finished run
      // would have to read and write them all, and they might not fit in the store at all.
      const fitted = yield* standingAt(fitLayouts(statistics, dayOf), 0.95);
      read.keyStats = fitted === statistics ? value : (storedKeyStats(fitted) as Json);
      statistics = fitted;
    }
  }
  return { ok: true, backup: { version, savedAt, app, data: read, unreadable, leftOut: leftOut.list(), ...(statistics ? { statistics } : {}) } };
}

function* fitLayouts(stats: KeyStats, dayOf: DayOf): Generator<void, KeyStats> {
  let changed = false;
  const layouts = new Map<string, LayoutStats>();
  for (const [name, layout] of Object.entries(stats.layouts)) {
    const fitted = yield* fitHistorySteps(layout, dayOf);
    changed ||= fitted !== layout;
    layouts.set(name, fitted);
  }
  return changed ? { version: 1, layouts: Object.fromEntries(layouts) } : stats;
}

/** Reads a backup file at once: `readBackup` run through without pausing. */
export function parseBackup(text: string, content: KnownContent, dayOf: DayOf): ParsedBackup {
  return runToEnd(readBackup(text, content, dayOf));
}
