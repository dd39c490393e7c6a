// Build step: the speed test's words, the most frequent words of the level passages and the
// stories as the build finds them, most frequent first, served as "virtual:test-words" (one
// text, the words separated by spaces). Nothing here is typed by hand.
import type { Plugin } from 'vite';
import type { Level } from '../content/types';
import { load, practiceTexts } from './practiceWords.ts';

const ID = 'virtual:test-words';
const RESOLVED = '\0' + ID;
/** The larger word set's size; the smaller set is its head. */
const WORDS = 1000;

export function testWords(): Plugin {
  let publicDir = '';
  return {
    name: 'clavora-test-words',
    configResolved(config) {
      publicDir = config.publicDir;
    },
    resolveId: (id) => (id === ID ? RESOLVED : null),
    async load(id) {
      if (id !== RESOLVED) return null;
      const { catalogue } = await load<{ catalogue: readonly Level[] }>('../content/catalogue.ts');
      const { frequentWords } = await load<{ frequentWords: (texts: Iterable<string>, n: number) => string[] }>('../freeplay/logic/speedTest.ts');
      return `export default ${JSON.stringify(frequentWords(practiceTexts(catalogue, publicDir), WORDS).join(' '))};`;
    },
  };
}
