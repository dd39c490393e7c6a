import { TYPING_PROGRESS_KEY } from '../levels/logic/levelProgress';
import { unusableStoredValue, type KeyValueStorage } from '../practice/logic/storage';
import { keyStatsStore } from '../practice/keyStatsStore';
import { pageStorage } from '../practice/pageStorage';
import { reportSaveFailure } from '../practice/storageProblem';
import { STORY_PROGRESS_KEY } from '../stories/logic/storyProgress';

/**
 * Stored progress whose text is not a JSON object blocks every save of that store. Says so at once
 * (one store at a time; the next after the first is dealt with) rather than after a lost result.
 * Unreadable statistics are kept aside first, and said: they wait on no one, so a damaged level or
 * story value, which waits on the user, is the notice that stays in view.
 */
export function reportDamagedProgress(
  storage: KeyValueStorage = pageStorage,
  report: (error: unknown) => void = reportSaveFailure,
  keepStatisticsAside: () => void = () => keyStatsStore.keepUnreadableAside(),
): void {
  keepStatisticsAside();
  for (const key of [TYPING_PROGRESS_KEY, STORY_PROGRESS_KEY]) {
    const damaged = unusableStoredValue(storage, key);
    if (damaged) {
      report(damaged);
      return;
    }
  }
}
