// Build step: the word list of the weak-key drill, gathered from the level passages and the
// stories as the build finds them, and served to the page as the module "virtual:practice-words"
// (one text, the words separated by spaces). Nothing here is typed by hand.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { runnerImport, type Plugin } from 'vite';
import type { Level } from '../content/types';

const ID = 'virtual:practice-words';
/** Levels from here on are prose passages; the earlier drills hold key pairs, not words. */
const FIRST_PASSAGE_LEVEL = 29;

// Loaded through Vite's module runner when the list is asked for, like any page module, rather
// than bundled into the configuration.
export async function load<T>(path: string): Promise<T> {
  return (await runnerImport<T>(fileURLToPath(new URL(path, import.meta.url)))).module;
}

/** The passages and the story chapters, the texts the practice words are gathered from. */
export function* practiceTexts(catalogue: readonly Level[], publicDir: string): Generator<string> {
  for (const level of catalogue) {
    if (level.id < FIRST_PASSAGE_LEVEL) continue;
    for (const s of level.sublevels) yield s.text;
  }
  const index = JSON.parse(readFileSync(join(publicDir, 'storyfiles', 'story.json'), 'utf8')) as { jsonPath?: unknown }[];
  for (const entry of index) {
    if (typeof entry.jsonPath !== 'string') continue;
    const story = JSON.parse(readFileSync(join(publicDir, entry.jsonPath), 'utf8')) as { chapters?: { content?: unknown }[] };
    for (const chapter of story.chapters ?? []) if (typeof chapter.content === 'string') yield chapter.content;
  }
}

/**
 * A build step serving one module, `id`, made from the passages and the stories as the build
 * finds them; the word lists of the drill and of the speed test are two of them.
 */
export function fromTexts(name: string, id: string, make: (texts: Iterable<string>) => Promise<string>): Plugin {
  const resolved = '\0' + id;
  let publicDir = '';
  return {
    name,
    configResolved(config) {
      publicDir = config.publicDir;
    },
    resolveId: (wanted) => (wanted === id ? resolved : null),
    async load(wanted) {
      if (wanted !== resolved) return null;
      const { catalogue } = await load<{ catalogue: readonly Level[] }>('../content/catalogue.ts');
      return make(practiceTexts(catalogue, publicDir));
    },
  };
}

export function practiceWords(): Plugin {
  return fromTexts('clavora-practice-words', ID, async (texts) => {
    const { collectWords } = await load<{ collectWords: (texts: Iterable<string>) => string[] }>('../progress/logic/drill.ts');
    return `export default ${JSON.stringify(collectWords(texts).join(' '))};`;
  });
}
