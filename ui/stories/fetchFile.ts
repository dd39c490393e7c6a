import type { FetchFile } from './logic/storyLoading';

/** Built-in files, fetched afresh each time a screen is shown. */
export const fetchFile: FetchFile = (path) => fetch(path);
