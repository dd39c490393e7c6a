import { lazy, Suspense } from 'react';
import { useLocation } from 'react-router';
import { matchRoute } from './routeTable';
import { HomeScreen } from '../levels/HomeScreen';
import { LevelScreen } from '../levels/LevelScreen';
import { StoriesScreen } from '../stories/StoriesScreen';
import { StoryScreen } from '../stories/StoryScreen';
import { ChapterScreen } from '../stories/ChapterScreen';

// The statistics screens are loaded when first opened: their code stays out of the main script.
const ProgressScreen = lazy(() => import('../progress/ProgressScreen').then((m) => ({ default: m.ProgressScreen })));
const PracticeScreen = lazy(() => import('../progress/PracticeScreen').then((m) => ({ default: m.PracticeScreen })));
// Your own texts and the speed test, each in its own script too.
const CustomScreen = lazy(() => import('../freeplay/CustomScreen').then((m) => ({ default: m.CustomScreen })));
const TestScreen = lazy(() => import('../freeplay/TestScreen').then((m) => ({ default: m.TestScreen })));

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
    case 'ProgressScreen':
      return (
        <Suspense key={match.pattern} fallback={null}>
          <ProgressScreen />
        </Suspense>
      );
    case 'PracticeScreen':
      return (
        <Suspense key={match.pattern} fallback={null}>
          <PracticeScreen />
        </Suspense>
      );
    case 'CustomScreen':
      return (
        <Suspense key={match.pattern} fallback={null}>
          <CustomScreen />
        </Suspense>
      );
    case 'TestScreen':
      return (
        <Suspense key={match.pattern} fallback={null}>
          <TestScreen />
        </Suspense>
      );
  }
}
