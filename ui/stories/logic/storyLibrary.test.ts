import { describe, expect, it } from 'vitest';
import {
  chapterAfter,
  chapterById,
  chapterLink,
  chapterNumberOf,
  entryByKey,
  entryBySlug,
  slugFromPath,
  storyKeyOfName,
  storyKeyOfSlug,
  storyLink,
  storySlug,
  type Story,
  type StoryEntry,
} from './storyLibrary';

const entry = (name: string, jsonPath = `storyfiles/${storySlug(name)}.json`): StoryEntry => ({
  name,
  image: '',
  takenFrom: 'Ai Generated',
  description: '',
  jsonPath,
  chapters: 1,
});

describe('story names', () => {
  it.each([
    // [index name, slug, key, card link]
    ['The Tiger King', 'the-tiger-king', 'the tiger king', '/stories/the-tiger-king/'],
    ['Winnie The Pooh by Alan Alexander Milne', 'winnie-the-pooh-by-alan-alexander-milne', 'winnie the pooh by alan alexander milne', '/stories/winnie-the-pooh-by-alan-alexander-milne/'],
    ['Two  spaces\tand a tab', 'two-spaces-and-a-tab', 'two spaces and a tab', '/stories/two-spaces-and-a-tab/'],
    ['Gemma', 'gemma', 'gemma', '/stories/gemma/'],
  ])('%j', (name, slug, key, link) => {
    expect([storySlug(name), storyKeyOfSlug(slug), storyKeyOfName(name), storyLink(name)]).toEqual([slug, key, key, link]);
  });

  it('every screen reaches the same key: the chapter screen from the route, the story screen from the address', () => {
    const name = 'The Tiger King';
    const fromRoute = storyKeyOfSlug('the-tiger-king');
    const fromCardAddress = storyKeyOfSlug(slugFromPath(storyLink(name)));
    const fromChapterLink = storyKeyOfSlug(slugFromPath(chapterLink('the-tiger-king', 3).replace(/\/3$/, '')));
    expect(new Set([fromRoute, fromCardAddress, fromChapterLink, storyKeyOfName(name)])).toEqual(new Set(['the tiger king']));
  });

  it.each([
    ['/stories/the-tiger-king/', 'the-tiger-king'],
    ['/stories/the-tiger-king', 'the-tiger-king'],
    ['/stories/peter', 'peter'],
    ['/stories/the%20tiger', 'the%20tiger'],
  ])('the slug of %s is %s', (path, slug) => {
    expect(slugFromPath(path)).toBe(slug);
  });

  it.each([
    ['1', 1],
    ['01', 1],
    ['12abc', 12],
    ['9', 9],
    ['abc', null],
    [' 1', null],
    ['-1', null],
    ['+2', null],
    ['', null],
  ])('chapter number of %j is %j', (param, want) => {
    expect(chapterNumberOf(param)).toBe(want);
  });
});

describe('finding a story and a chapter', () => {
  const index = [entry('Peter Pan by James Barrie'), entry('The Tale of Peter Rabbit'), entry('Gemma')];

  it('the story screen takes the first file path holding the slug', () => {
    expect(entryBySlug(index, 'peter')).toBe(index[0]);
    expect(entryBySlug(index, 'the-tale-of-peter-rabbit')).toBe(index[1]);
    expect(entryBySlug(index, 'tiger')).toBeUndefined();
  });

  it('the chapter screen compares names without case', () => {
    expect(entryByKey(index, 'GEMMA')).toBe(index[2]);
    expect(entryByKey(index, 'peter')).toBeUndefined();
  });

  it('chapters by id and the one after', () => {
    const story = { chapters: [1, 2, 3].map((id) => ({ chapter_id: id, chapter_name: `c${id}`, content: 'x' })) } as unknown as Story;
    expect(chapterById(story, 2)?.chapter_name).toBe('c2');
    expect([chapterById(story, 9), chapterById(story, null)]).toEqual([undefined, undefined]);
    expect(chapterById({} as Story, 1)).toBeUndefined();
    expect(chapterAfter(story, 2)?.chapter_id).toBe(3);
    expect(chapterAfter(story, 3)).toBeUndefined();
  });
});
