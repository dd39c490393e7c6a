import { levelProgressSlot } from '../../practice/logic/progressValues';
import { pageStorage } from '../../practice/pageStorage';
import type { StoredProgress } from '../logic/levelBrowser';

/** A layout's whole level progress object; missing, unreadable or not an object gives {}. */
export function readStoredProgress(layout = 'us'): StoredProgress {
  return levelProgressSlot(layout).read(pageStorage).value as StoredProgress;
}
