// Every built-in text keeps to US spelling: the level passages, the drills, the
// level descriptions and every story file (chapters, chapter names, summaries).
import { readFileSync, readdirSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import { catalogue } from './catalogue';
import { UK_TO_US, ukForms } from './ukSpellings';

const storyDir = new URL('../public/storyfiles/', import.meta.url);

interface StoryFile {
  description: string;
  chapters: { chapter_id: number; chapter_name: string; content: string }[];
}

function allTexts(): { where: string; text: string }[] {
  const found = catalogue.flatMap((level) => [
    { where: `level ${level.id} description`, text: level.description },
    ...level.sublevels.map((s) => ({ where: `level ${level.id}.${s.id}`, text: s.text })),
  ]);
  const index = JSON.parse(readFileSync(new URL('story.json', storyDir), 'utf8')) as { name: string; description: string }[];
  for (const entry of index) found.push({ where: `index: ${entry.name}`, text: entry.description });
  for (const file of readdirSync(storyDir).filter((f) => f.endsWith('.json') && f !== 'story.json')) {
    const story = JSON.parse(readFileSync(new URL(file, storyDir), 'utf8')) as StoryFile;
    found.push({ where: `${file}: description`, text: story.description });
    for (const chapter of story.chapters) {
      found.push({ where: `${file}: chapter ${chapter.chapter_id} name`, text: chapter.chapter_name });
      found.push({ where: `${file}: chapter ${chapter.chapter_id}`, text: chapter.content });
    }
  }
  return found;
}

describe('US spelling', () => {
  test('no built-in text holds a UK form from the list', () => {
    const texts = allTexts();
    // Guards against reading nothing: the levels and the fifteen stories with their chapters.
    expect(texts.length).toBeGreaterThan(260 + 15 + 160);
    const faults = texts.flatMap(({ where, text }) =>
      ukForms(text).map((word) => `${where}: "${word}" (write "${UK_TO_US[word.toLowerCase()]}")`),
    );
    expect(faults).toEqual([]);
  });

  test('the check finds UK forms whatever their case, and whole words only', () => {
    expect(ukForms('The Grey harbour, the COLOUR of TOWARDS; greyhound, honourably, tours.')).toEqual([
      'Grey',
      'harbour',
      'COLOUR',
      'TOWARDS',
    ]);
    expect(ukForms("Graywood's gray harbor, colored toward the center.")).toEqual([]);
  });

  test('every listed form is a lower-case UK word with a different US form', () => {
    for (const [uk, us] of Object.entries(UK_TO_US)) {
      expect(uk, uk).toMatch(/^[a-z]+$/);
      expect(us, uk).toMatch(/^[a-z]+$/);
      expect(us, uk).not.toBe(uk);
      expect(Object.hasOwn(UK_TO_US, us), `${us} is itself listed`).toBe(false);
    }
  });
});
