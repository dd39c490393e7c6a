import { createStoryProgressStore } from './logic/storyProgress';
import { pageStorage } from '../practice/pageStorage';

/** The page's story progress; every call reads the stored value afresh. */
export const storyProgressStore = createStoryProgressStore({
  storage: pageStorage,
  now: Date.now,
  log: (prefix, error) => console.error(prefix, error),
});
