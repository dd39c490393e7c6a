// The story library as the screens see it: the index, the story files, and the names derived from
// a story's name by which the three screens find a story and its stored progress.

/** One entry of "/storyfiles/story.json". */
export interface StoryEntry {
  readonly name: string;
  readonly image: string;
  readonly takenFrom: string;
  readonly description: string;
  readonly jsonPath: string;
  readonly chapters: number;
}

export interface Chapter {
  readonly chapter_id: number;
  readonly chapter_name: string;
  readonly content: string;
}

/** One story file. */
export interface Story {
  readonly name: string;
  readonly image: string;
  readonly takenFrom: string;
  readonly description: string;
  readonly chapters: readonly Chapter[];
}

export const STORY_INDEX_PATH = '/storyfiles/story.json';

/** Stored paths carry no leading "/"; requests do. */
export function requestPath(stored: string): string {
  return `/${stored}`;
}

/** Route form of a story name: lower case, each run of white space one "-". */
export function storySlug(name: string): string {
  return name.toLowerCase().replace(/\s+/g, '-');
}

/** Key of a story's record in the progress store, from its slug. */
export function storyKeyOfSlug(slug: string): string {
  return slug.replaceAll('-', ' ');
}

/** Key of a story's record in the progress store, from its index name. */
export function storyKeyOfName(name: string): string {
  return storyKeyOfSlug(storySlug(name));
}

/** Where a story card leads; the trailing "/" is dropped again by the story screen. */
export function storyLink(name: string): string {
  return `/stories/${storySlug(name)}/`;
}

export function chapterLink(slug: string, chapterId: number): string {
  return `/stories/${slug}/${chapterId}`;
}

/** The story slug of an address path: one trailing "/" dropped, then the last segment, escapes kept. */
export function slugFromPath(pathname: string): string {
  const path = pathname.endsWith('/') ? pathname.slice(0, -1) : pathname;
  return path.slice(path.lastIndexOf('/') + 1);
}

/** The chapter number of a route parameter: its leading decimal digits, or null when it starts with none. */
export function chapterNumberOf(param: string): number | null {
  const digits = /^[0-9]+/.exec(param);
  return digits ? Number(digits[0]) : null;
}

/** The story screen's lookup: the first entry whose file path contains the slug. */
export function entryBySlug(index: readonly StoryEntry[], slug: string): StoryEntry | undefined {
  return index.find((e) => typeof e.jsonPath === 'string' && e.jsonPath.includes(slug));
}

/** The chapter screen's lookup: the first entry whose name, in lower case, is the key in lower case. */
export function entryByKey(index: readonly StoryEntry[], key: string): StoryEntry | undefined {
  const wanted = key.toLowerCase();
  return index.find((e) => typeof e.name === 'string' && e.name.toLowerCase() === wanted);
}

export function chapterById(story: Story, id: number | null): Chapter | undefined {
  if (id === null || !Array.isArray(story.chapters)) return undefined;
  return story.chapters.find((c) => c.chapter_id === id);
}

/** The chapter after the one with this id, in file order, or undefined after the last. */
export function chapterAfter(story: Story, id: number): Chapter | undefined {
  const at = story.chapters.findIndex((c) => c.chapter_id === id);
  return at < 0 ? undefined : story.chapters[at + 1];
}
