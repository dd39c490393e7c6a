import { readTypingProgress } from '../logic/levelProgress';
import { pageStorage } from '../../practice/pageStorage';
import type { StoredProgress } from '../logic/levelBrowser';

/** The whole "typingProgress" object; missing, unreadable or not an object gives {}. */
export function readStoredProgress(): StoredProgress {
  return readTypingProgress(pageStorage).value as StoredProgress;
}
