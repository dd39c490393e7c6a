import { useLocation } from 'react-router';
import { matchRoute } from './routeTable';
import { HomeScreen } from '../levels/HomeScreen';
import { LevelScreen } from '../levels/LevelScreen';
import { StoriesScreen } from '../stories/StoriesScreen';
import { StoryScreen } from '../stories/StoryScreen';
import { ChapterScreen } from '../stories/ChapterScreen';

/** Shows the screen of the current path. Keyed by pattern: a change within one pattern keeps the screen. */
export function RouteView() {
  const { pathname } = useLocation();
  const match = matchRoute(pathname);
  if (!match) return null;
  const p = match.params;
  switch (match.screen) {
    case 'HomeScreen':
      return <HomeScreen key={match.pattern} />;
    case 'LevelScreen':
      return <LevelScreen key={match.pattern} levelId={p.levelId!} />;
    case 'StoriesScreen':
      return <StoriesScreen key={match.pattern} />;
    case 'StoryScreen':
      return <StoryScreen key={match.pattern} storyName={p.storyName!} />;
    case 'ChapterScreen':
      return <ChapterScreen key={match.pattern} storyName={p.storyName!} chapterIndex={p.chapterIndex!} />;
  }
}
