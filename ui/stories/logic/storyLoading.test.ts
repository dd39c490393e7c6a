import { describe, expect, it } from 'vitest';
import {
  CHAPTER_EMPTY,
  CHAPTER_NOT_FOUND,
  INDEX_FETCH_FAILED,
  STORIES_FETCH_FAILED,
  STORY_CONTENT_FETCH_FAILED,
  STORY_DATA_FETCH_FAILED,
  STORY_NOT_FOUND,
  loadChapter,
  loadStoryBySlug,
  loadStoryList,
  type FetchFile,
} from './storyLoading';
import { buildStoryView, collapsedDescription, overallPercent } from './storyView';

const INDEX = [
  { name: 'Peter Pan by James Barrie', jsonPath: 'storyfiles/peter-pan-by-james-barrie.json', chapters: 2 },
  { name: 'The Tiger King', jsonPath: 'storyfiles/the-tiger-king.json', chapters: 2 },
];
const TIGER = {
  name: 'The Tiger King',
  image: 'storyfiles/images/the_tiger_king.webp',
  description: 'd',
  chapters: [
    { chapter_id: 1, chapter_name: 'One', content: `\n${'word '.repeat(150)}end` },
    { chapter_id: 2, chapter_name: 'Two', content: 'short' },
  ],
};

type Files = Record<string, unknown | { status: number } | Error>;

/** Answers paths from a table: a value is a JSON body, { status } an unsuccessful answer, an Error a network failure. */
function files(table: Files): FetchFile & { asked: string[] } {
  const asked: string[] = [];
  const fetchFile = async (path: string) => {
    asked.push(path);
    const v = table[path];
    if (v instanceof Error) throw v;
    if (v === undefined || (typeof v === 'object' && v !== null && 'status' in v)) {
      return { ok: false, json: async () => ({}) };
    }
    // The built-in table answers a missing file with the page itself: not JSON.
    if (v === 'PAGE') return { ok: true, json: async () => JSON.parse('<!doctype html>') };
    return { ok: true, json: async () => structuredClone(v) };
  };
  return Object.assign(fetchFile, { asked });
}

const base: Files = { '/storyfiles/story.json': INDEX, '/storyfiles/the-tiger-king.json': TIGER };

describe('chapter screen loading', () => {
  it('finds the story by key, the chapter by number, and cuts it', async () => {
    const fetchFile = files(base);
    const { story, chapter, segments } = await loadChapter(fetchFile, 'the tiger king', 1);
    expect([story.name, chapter.chapter_name]).toEqual(['The Tiger King', 'One']);
    expect(segments.map((s) => s.split(' ').length)).toEqual([100, 52]);
    expect(segments[0]!.startsWith(' word')).toBe(true);
    expect(fetchFile.asked).toEqual(['/storyfiles/story.json', '/storyfiles/the-tiger-king.json']);
  });

  it.each([
    // [label, files, story key, chapter number, message]
    ['index not successful', { ...base, '/storyfiles/story.json': { status: 500 } }, 'the tiger king', 1, INDEX_FETCH_FAILED],
    ['no entry by that name', base, 'the tiger', 1, STORY_NOT_FOUND],
    ['story file not successful', { ...base, '/storyfiles/the-tiger-king.json': { status: 404 } }, 'the tiger king', 1, STORY_DATA_FETCH_FAILED],
    ['a chapter the story does not have', base, 'the tiger king', 9, CHAPTER_NOT_FOUND],
    ['a chapter number that is no number', base, 'the tiger king', null, CHAPTER_NOT_FOUND],
    ['a story file without chapters', { ...base, '/storyfiles/the-tiger-king.json': { name: 'x' } }, 'the tiger king', 1, CHAPTER_NOT_FOUND],
    ['a chapter with no text', { ...base, '/storyfiles/the-tiger-king.json': { chapters: [{ chapter_id: 1, chapter_name: 'x', content: '' }] } }, 'the tiger king', 1, CHAPTER_EMPTY],
    ['a network failure', { ...base, '/storyfiles/story.json': new TypeError('Failed to fetch') }, 'the tiger king', 1, 'Failed to fetch'],
  ])('%s', async (_label, table, key, number, message) => {
    await expect(loadChapter(files(table), key, number)).rejects.toThrow(message);
  });

  it.each([
    ['the page instead of the index', { ...base, '/storyfiles/story.json': 'PAGE' }],
    ['the page instead of the story file', { ...base, '/storyfiles/the-tiger-king.json': 'PAGE' }],
    ['an index that is no list', { ...base, '/storyfiles/story.json': { name: 'x' } }],
  ])('%s fails with the platform message, as a TypeError or SyntaxError', async (_label, table) => {
    await expect(loadChapter(files(table), 'the tiger king', 1)).rejects.toSatisfy((e) => e instanceof SyntaxError || e instanceof TypeError);
  });
});

describe('story screen loading', () => {
  it.each([
    // [label, files, slug, message]
    ['index not successful', { ...base, '/storyfiles/story.json': { status: 500 } }, 'the-tiger-king', INDEX_FETCH_FAILED],
    ['no path holds the slug', base, 'tigers', STORY_NOT_FOUND],
    ['story file not successful', { ...base, '/storyfiles/the-tiger-king.json': { status: 404 } }, 'the-tiger-king', STORY_CONTENT_FETCH_FAILED],
    ['a story file without chapters', { ...base, '/storyfiles/the-tiger-king.json': { name: 'x' } }, 'the-tiger-king', 'no list of chapters'],
  ])('%s', async (_label, table, slug, message) => {
    await expect(loadStoryBySlug(files(table), slug)).rejects.toThrow(message);
  });

  it('a fragment opens the first story whose file path holds it', async () => {
    const fetchFile = files({ ...base, '/storyfiles/peter-pan-by-james-barrie.json': { ...TIGER, name: 'Peter Pan' } });
    expect((await loadStoryBySlug(fetchFile, 'pe')).name).toBe('Peter Pan');
    expect(fetchFile.asked[1]).toBe('/storyfiles/peter-pan-by-james-barrie.json');
  });

  it('builds rows from the file and the record', async () => {
    const view = buildStoryView(await loadStoryBySlug(files(base), 'the-tiger-king'), {
      'chapter-2': { completed: true },
      'chapter-1': { completed: false, currentSublevel: 1 },
    });
    expect(view.rows.map((r) => [r.chapter_id, r.chapter_number, r.chapter_name, r.completed])).toEqual([
      [1, 1, 'One', false],
      [2, 2, 'Two', true],
    ]);
    expect(view.rows[0]!.content).toBe(`${TIGER.chapters[0]!.content.slice(0, 200)}...`);
    expect(view.rows[1]!.content).toBe('short...');
    expect(overallPercent(view)).toBe(50);
    expect(overallPercent(null)).toBe(0);
  });
});

describe('stories screen loading', () => {
  it.each([
    ['not successful', { '/storyfiles/story.json': { status: 500 } }, STORIES_FETCH_FAILED],
    ['the page instead of the index', { '/storyfiles/story.json': 'PAGE' }, 'JSON'],
  ])('%s fails', async (_label, table, message) => {
    await expect(loadStoryList(files(table))).rejects.toThrow(message);
  });

  it('an empty index is an empty list; entries that are no objects are dropped', async () => {
    expect(await loadStoryList(files({ '/storyfiles/story.json': [] }))).toEqual([]);
    expect(await loadStoryList(files({ '/storyfiles/story.json': [null, 3, INDEX[0]] }))).toEqual([INDEX[0]]);
  });
});

describe('description shortening', () => {
  const words = (n: number) => Array.from({ length: n }, (_, i) => `w${i + 1}`).join(' ');
  it.each([
    [150, null],
    [151, `${words(150)}...`],
    [165, `${words(150)}...`],
  ])('%i space-separated pieces collapse to %j', (n, want) => {
    expect(collapsedDescription(words(n))).toBe(want);
  });

  it('pieces are cut at single spaces only, so a double space makes an empty piece', () => {
    expect(collapsedDescription(`${words(149)}  x`)).toBe(`${words(149)} ...`);
  });
});
