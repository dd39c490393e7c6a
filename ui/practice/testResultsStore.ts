import { createJsonStore } from './logic/jsonStore';
import { TEST_RESULTS, TEST_RESULTS_KEY } from './logic/testResults';
import { pageStorage } from './pageStorage';
import { reportSaveFailure, storageProblems } from './storageProblem';

/** The page's speed test results; every call reads the stored value afresh. */
export const testResultsStore = createJsonStore(TEST_RESULTS, {
  storage: pageStorage,
  log: (prefix, error) => console.error(prefix, error),
  onSaveFailed: reportSaveFailure,
  onSetAside: (aside, why) =>
    storageProblems.reportSetAside(
      { heading: 'Speed test results could not be read:', value: 'saved test results', fresh: 'your next test starts a new list' },
      TEST_RESULTS_KEY,
      aside,
      why,
    ),
});
