/** The screens the main area can show, one per path pattern. */
export type ScreenName =
  | 'HomeScreen'
  | 'LevelScreen'
  | 'StoriesScreen'
  | 'StoryScreen'
  | 'ChapterScreen'
  | 'ProgressScreen'
  | 'PracticeScreen'
  | 'CustomScreen'
  | 'TestScreen';

export interface RoutePattern {
  readonly pattern: string;
  readonly screen: ScreenName;
}

export const ROUTES: readonly RoutePattern[] = [
  { pattern: '/', screen: 'HomeScreen' },
  { pattern: '/level/:levelId', screen: 'LevelScreen' },
  { pattern: '/stories', screen: 'StoriesScreen' },
  { pattern: '/stories/:storyName', screen: 'StoryScreen' },
  { pattern: '/stories/:storyName/:chapterIndex', screen: 'ChapterScreen' },
  { pattern: '/progress', screen: 'ProgressScreen' },
  { pattern: '/practice', screen: 'PracticeScreen' },
  { pattern: '/custom', screen: 'CustomScreen' },
  { pattern: '/test', screen: 'TestScreen' },
];

export interface RouteMatch {
  readonly pattern: string;
  readonly screen: ScreenName;
  readonly params: Readonly<Record<string, string>>;
}

function decodeSegment(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    // A malformed escape is matched as written.
    return segment;
  }
}

function segmentsOf(path: string): string[] {
  // Trailing "/" of any number is ignored; the query and fragment take no part.
  const bare = path.replace(/[?#].*$/, '').replace(/\/+$/, '');
  return bare === '' ? [] : bare.replace(/^\//, '').split('/');
}

/** Matches a location path against the route table; null leaves the main area empty. */
export function matchRoute(path: string, routes: readonly RoutePattern[] = ROUTES): RouteMatch | null {
  const raw = segmentsOf(path);
  for (const route of routes) {
    const wanted = segmentsOf(route.pattern);
    if (wanted.length !== raw.length) continue;
    const params: Record<string, string> = {};
    let ok = true;
    for (let i = 0; i < wanted.length && ok; i++) {
      const w = wanted[i]!;
      const got = decodeSegment(raw[i]!);
      if (w.startsWith(':')) {
        if (got === '') ok = false;
        else params[w.slice(1)] = got;
      } else {
        ok = w.toLowerCase() === got.toLowerCase();
      }
    }
    if (ok) return { pattern: route.pattern, screen: route.screen, params };
  }
  return null;
}
