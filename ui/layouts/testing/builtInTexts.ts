// Every text a person types in Clavora: the level texts and the segments of the story chapters the
// story index lists (a chapter's white space is typed as single spaces).
import { readFileSync } from 'node:fs';
import type { Level } from '../../content/types';
import { cutSegments } from '../../stories/logic/segments';

const publicDir = new URL('../../public/', import.meta.url);

export interface TypedText {
  readonly where: string;
  readonly text: string;
}

export function levelTexts(levels: readonly Level[], label: string): TypedText[] {
  return levels.flatMap((level) => level.sublevels.map((s) => ({ where: `${label} level ${level.id}.${s.id}`, text: s.text })));
}

export function storyTexts(): TypedText[] {
  const read = (path: string) => JSON.parse(readFileSync(new URL(path, publicDir), 'utf8').replace(/^\uFEFF/, '')) as unknown;
  const index = read('storyfiles/story.json') as { jsonPath?: unknown }[];
  const found: TypedText[] = [];
  for (const entry of index) {
    if (typeof entry.jsonPath !== 'string') continue;
    const story = read(entry.jsonPath) as { chapters?: { chapter_id?: unknown; content?: unknown }[] };
    for (const chapter of story.chapters ?? []) {
      if (typeof chapter.content !== 'string') continue;
      for (const [i, text] of cutSegments(chapter.content).entries()) {
        found.push({ where: `${entry.jsonPath} chapter ${String(chapter.chapter_id)} segment ${i + 1}`, text });
      }
    }
  }
  return found;
}
