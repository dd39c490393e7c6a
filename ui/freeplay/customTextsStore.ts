import { createJsonStore } from '../practice/logic/jsonStore';
import { CUSTOM_TEXTS, CUSTOM_TEXTS_KEY } from '../practice/logic/customTexts';
import { pageStorage } from '../practice/pageStorage';
import { reportSaveFailure, storageProblems } from '../practice/storageProblem';

/** The page's own texts; every call reads the stored value afresh. */
export const customTextsStore = createJsonStore(CUSTOM_TEXTS, {
  storage: pageStorage,
  log: (prefix, error) => console.error(prefix, error),
  onSaveFailed: reportSaveFailure,
  onSetAside: (aside, why) =>
    storageProblems.reportSetAside(
      { heading: 'Your texts could not be read:', value: 'saved texts', fresh: 'the next text you add starts a new list' },
      CUSTOM_TEXTS_KEY,
      aside,
      why,
    ),
});
