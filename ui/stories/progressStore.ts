import { createStoryProgressStore } from './logic/storyProgress';
import { pageStorage } from '../practice/pageStorage';
import { reportSaveFailure } from '../practice/storageProblem';

/** The page's story progress; every call reads the stored value afresh. */
export const storyProgressStore = createStoryProgressStore({
  storage: pageStorage,
  now: Date.now,
  log: (prefix, error) => console.error(prefix, error),
  onSaveFailed: reportSaveFailure,
});
