import { describe, expect, it } from 'vitest';
import { filterStories, sourceHref, sourceLabel } from './storyBrowser';
import type { StoryEntry } from './storyLibrary';

const entry = (name: string, description: string): StoryEntry => ({
  name,
  description,
  image: '',
  takenFrom: 'Ai Generated',
  jsonPath: '',
  chapters: 1,
});

const stories = [
  entry('Gemma', 'A girl and a robot dog.'),
  entry('Solar Snooks', 'Sunspots,dragons,and-no-spaces'),
  entry('Peter Pan', 'Neverland awaits.'),
];

describe('search', () => {
  it.each([
    // [search text, names listed]
    ['', ['Gemma', 'Solar Snooks', 'Peter Pan']],
    ['ROBOT', ['Gemma']],
    ['neverland', ['Peter Pan']],
    ['pan', ['Peter Pan']],
    [' ', ['Gemma', 'Solar Snooks', 'Peter Pan']],
    ['solar  snooks', []],
    [' gemma', []],
    ['dragons,and', ['Solar Snooks']],
    ['zebra', []],
  ])('%j lists %j', (search, names) => {
    expect(filterStories(stories, search).map((s) => s.name)).toEqual(names);
  });

  it('a single space skips stories with no space in name or description', () => {
    const list = [entry('Gemma', 'nospace'), entry('Solar', 'has a space')];
    expect(filterStories(list, ' ').map((s) => s.name)).toEqual(['Solar']);
  });
});

describe('source link', () => {
  it.each([
    // [takenFrom, label, where activating it leads]
    ['Ai Generated', 'Ai Generated', null],
    ['exactly15chars!', 'exactly15chars!', null],
    ['https://example.org/stories/gemma', 'https://example...', 'https://example.org/stories/gemma'],
    ['http://example.org/x.pdf', 'http://example....', 'http://example.org/x.pdf'],
    ['javascript:alert(1)', 'javascript:aler...', null],
    ['storyfiles/gemma.json', 'storyfiles/gemm...', null],
    ['Internet', 'Internet', null],
  ])('%j: label %j, opens %j', (takenFrom, label, href) => {
    expect(sourceLabel(takenFrom)).toBe(label);
    expect(sourceHref(takenFrom)).toBe(href);
  });
});
