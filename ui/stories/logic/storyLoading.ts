// Fetching the index and a story file the way each story screen does, with the failure texts the
// screens show. The fetch is passed in; a failure is thrown as an Error whose message is shown.

import { cutSegments } from './segments';
import {
  STORY_INDEX_PATH,
  chapterById,
  entryByKey,
  entryBySlug,
  requestPath,
  type Chapter,
  type Story,
  type StoryEntry,
} from './storyLibrary';

export interface FileResponse {
  readonly ok: boolean;
  json(): Promise<unknown>;
}

export type FetchFile = (path: string) => Promise<FileResponse>;

export const STORIES_FETCH_FAILED = 'Failed to fetch stories';
export const INDEX_FETCH_FAILED = 'Failed to fetch stories list';
export const STORY_NOT_FOUND = 'Story not found';
export const STORY_CONTENT_FETCH_FAILED = 'Failed to fetch story content';
export const STORY_DATA_FETCH_FAILED = 'Failed to fetch story data';
export const CHAPTER_NOT_FOUND = 'Chapter not found';
export const CHAPTER_EMPTY = 'Chapter has no text';

async function fetchJson(fetchFile: FetchFile, path: string, notOk: string): Promise<unknown> {
  const response = await fetchFile(path);
  if (!response.ok) throw new Error(notOk);
  return response.json();
}

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

// The files are trusted built-in data, but a damaged one must end in an error view, not in a
// screen that throws while drawing: only the shapes the screens walk over are checked.
function asIndex(json: unknown): StoryEntry[] {
  if (!Array.isArray(json)) throw new TypeError('The story index is not a list of stories');
  return json.filter(isObject) as unknown as StoryEntry[];
}

function asStory(json: unknown): Story {
  if (!isObject(json)) throw new TypeError('The story file holds no story');
  return json as unknown as Story;
}

async function fetchIndex(fetchFile: FetchFile, notOk: string): Promise<StoryEntry[]> {
  return asIndex(await fetchJson(fetchFile, STORY_INDEX_PATH, notOk));
}

/** The stories screen's list, in index order. */
export function loadStoryList(fetchFile: FetchFile): Promise<StoryEntry[]> {
  return fetchIndex(fetchFile, STORIES_FETCH_FAILED);
}

/** The story screen's story: the first index entry whose file path holds the slug. */
export async function loadStoryBySlug(fetchFile: FetchFile, slug: string): Promise<Story> {
  const entry = entryBySlug(await fetchIndex(fetchFile, INDEX_FETCH_FAILED), slug);
  if (!entry) throw new Error(STORY_NOT_FOUND);
  const story = asStory(await fetchJson(fetchFile, requestPath(entry.jsonPath), STORY_CONTENT_FETCH_FAILED));
  if (!Array.isArray(story.chapters)) throw new TypeError('The story file has no list of chapters');
  return story;
}

export interface LoadedChapter {
  readonly story: Story;
  readonly chapter: Chapter;
  readonly segments: readonly string[];
}

/** The chapter screen's chapter, found by story key and chapter number, cut into segments. */
export async function loadChapter(fetchFile: FetchFile, storyKey: string, chapterNumber: number | null): Promise<LoadedChapter> {
  const entry = entryByKey(await fetchIndex(fetchFile, INDEX_FETCH_FAILED), storyKey);
  if (!entry) throw new Error(STORY_NOT_FOUND);
  const story = asStory(await fetchJson(fetchFile, requestPath(entry.jsonPath), STORY_DATA_FETCH_FAILED));
  const chapter = chapterById(story, chapterNumber);
  if (!chapter) throw new Error(CHAPTER_NOT_FOUND);
  const segments = cutSegments(typeof chapter.content === 'string' ? chapter.content : '');
  if (segments.length === 0) throw new Error(CHAPTER_EMPTY);
  return { story, chapter, segments };
}
