import { TYPING_PROGRESS_KEY } from '../levels/logic/levelProgress';
import { unusableStoredValue, type KeyValueStorage } from '../practice/logic/storage';
import { pageStorage } from '../practice/pageStorage';
import { reportSaveFailure } from '../practice/storageProblem';
import { STORY_PROGRESS_KEY } from '../stories/logic/storyProgress';

/**
 * Stored progress whose text is not a JSON object blocks every save of that store. Says so at once
 * (one store at a time; the next after the first is dealt with) rather than after a lost result.
 */
export function reportDamagedProgress(storage: KeyValueStorage = pageStorage, report: (error: unknown) => void = reportSaveFailure): void {
  for (const key of [TYPING_PROGRESS_KEY, STORY_PROGRESS_KEY]) {
    const damaged = unusableStoredValue(storage, key);
    if (damaged) {
      report(damaged);
      return;
    }
  }
}
