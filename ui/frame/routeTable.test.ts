import { describe, expect, it } from 'vitest';
import { matchRoute } from './routeTable';

describe('matchRoute', () => {
  it.each([
    ['/', 'HomeScreen', {}],
    ['', 'HomeScreen', {}],
    ['//', 'HomeScreen', {}],
    ['/level/7', 'LevelScreen', { levelId: '7' }],
    ['/level/7/', 'LevelScreen', { levelId: '7' }],
    ['/level/7///', 'LevelScreen', { levelId: '7' }],
    ['/LEVEL/abc', 'LevelScreen', { levelId: 'abc' }],
    ['/STORIES', 'StoriesScreen', {}],
    ['/stories/', 'StoriesScreen', {}],
    ['/stories/gemma', 'StoryScreen', { storyName: 'gemma' }],
    ['/stories/the%20tiger', 'StoryScreen', { storyName: 'the tiger' }],
    ['/stories/a%2Fb', 'StoryScreen', { storyName: 'a/b' }],
    ['/stories/%E0%A4%A/2', 'ChapterScreen', { storyName: '%E0%A4%A', chapterIndex: '2' }],
    ['/stories/gemma/3?x=1#top', 'ChapterScreen', { storyName: 'gemma', chapterIndex: '3' }],
    ['/Stories/Gemma/3/', 'ChapterScreen', { storyName: 'Gemma', chapterIndex: '3' }],
  ])('%s shows %s', (path, screen, params) => {
    const m = matchRoute(path);
    expect(m?.screen).toBe(screen);
    expect(m?.params).toEqual(params);
  });

  it.each(['/level', '/level/3/extra', '/nothing', '/level//3', '/stories//2', '/stories/gemma/3/4', '/home'])(
    '%s matches nothing',
    (path) => {
      expect(matchRoute(path)).toBeNull();
    },
  );
});
