// Build step: the speed test's words, the most frequent words of the level passages and the
// stories as the build finds them, most frequent first, served as "virtual:test-words" (one
// text, the words separated by spaces). Nothing here is typed by hand.
import type { Plugin } from 'vite';
import { fromTexts, load } from './practiceWords.ts';

const ID = 'virtual:test-words';
/** The larger word set's size; the smaller set is its head. */
const WORDS = 1000;

export function testWords(): Plugin {
  return fromTexts('clavora-test-words', ID, async (texts) => {
    const { frequentWords } = await load<{ frequentWords: (texts: Iterable<string>, n: number) => string[] }>('../freeplay/logic/speedTest.ts');
    return `export default ${JSON.stringify(frequentWords(texts, WORDS).join(' '))};`;
  });
}
