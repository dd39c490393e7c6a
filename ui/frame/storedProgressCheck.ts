import { TYPING_PROGRESS_KEY } from '../levels/logic/levelProgress';
import { unusableStoredValue, type KeyValueStorage } from '../practice/logic/storage';
import { statistics } from '../practice/statistics';
import { pageStorage } from '../practice/pageStorage';
import { reportSaveFailure } from '../practice/storageProblem';
import { STORY_PROGRESS_KEY } from '../stories/logic/storyProgress';

/** Keeps unreadable statistics aside once their script has loaded; a failed load is logged there. */
async function keepStatisticsAside(): Promise<void> {
  (await statistics.load()).keyStatsStore.keepUnreadableAside();
}

/**
 * Stored progress whose text is not a JSON object blocks every save of that store. Says so at once
 * (one store at a time; the next after the first is dealt with) rather than after a lost result.
 * Unreadable statistics are kept aside first, and said: they wait on no one, so a damaged level or
 * story value, which waits on the user, is the notice that stays in view. The statistics are read
 * by a script of their own; without it the level and story values are still checked.
 */
export async function reportDamagedProgress(
  storage: KeyValueStorage = pageStorage,
  report: (error: unknown) => void = reportSaveFailure,
  keepAside: () => Promise<void> | void = keepStatisticsAside,
): Promise<void> {
  try {
    await keepAside();
  } catch {
    // Logged where it failed; a finished run sets unreadable statistics aside before it writes.
  }
  for (const key of [TYPING_PROGRESS_KEY, STORY_PROGRESS_KEY]) {
    const damaged = unusableStoredValue(storage, key);
    if (damaged) {
      report(damaged);
      return;
    }
  }
}
