// The story library is trusted data: the screens never validate it, so a broken
// file or a name that breaks the slug/key lookups only shows up as "Story not
// found" in front of a user. These checks run over the real files.
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { imageSize } from 'image-size';
import { describe, expect, it } from 'vitest';

interface StoryEntry {
  name: string;
  image: string;
  takenFrom: string;
  description: string;
  jsonPath: string;
  chapters: number;
}

interface Chapter {
  chapter_id: number;
  chapter_name: string;
  content: string;
}

interface Story {
  name: string;
  image: string;
  takenFrom: string;
  description: string;
  chapters: Chapter[];
}

// Stored paths are relative to the served root, i.e. to public/.
const publicRoot = new URL('../public/', import.meta.url);
const fileUrl = (path: string) => new URL(path, publicRoot);
const readJson = <T>(path: string): T => JSON.parse(readFileSync(fileUrl(path), 'utf8')) as T;

const slugOf = (name: string) => name.toLowerCase().replace(/\s+/g, '-');
const keyOf = (slug: string) => slug.replaceAll('-', ' ');
const wordCount = (text: string) => text.split(/\s+/).filter(Boolean).length;

// What the story screen and the chapter screen do to find a story.
const findBySlug = (index: StoryEntry[], slug: string) => index.find((e) => e.jsonPath.includes(slug));
const findByKey = (index: StoryEntry[], key: string) =>
  index.find((e) => e.name.toLowerCase() === key.toLowerCase());

const KB = 1024;
const index = readJson<StoryEntry[]>('storyfiles/story.json');

const storyCache = new Map<string, Story>();
const loadStory = (path: string): Story => {
  let story = storyCache.get(path);
  if (!story) {
    story = readJson<Story>(path);
    storyCache.set(path, story);
  }
  return story;
};

// index name, the story file's own name, cover, chapter count
const ROWS: [string, string, string, number][] = [
  ['Alice in Wonderland by Lewis Carroll', 'Alice in Wonderland', 'alice-in-wonderland-by-lewis-carroll.webp', 5],
  ['Beauty and the Beast', 'Beauty and the Beast', 'beautyandthebeast.jpg', 10],
  ['A Christmas Carol by Charles Dickens', 'A Christmas Carol by Charles Dickens', 'a-christmas-carol-by-charles-dickens.jpg', 8],
  [
    'The Legend of Sleepy Hollow by Washington Irving',
    'The Legend of Sleepy Hollow by Washington Irving',
    'the-legend-of-sleepy-hollow-by-washington-irving.jpg',
    8,
  ],
  ['The Merry Adventures of Robin Hood', 'The Merry Adventures of Robin Hood', 'the-merry-adventures-of-robin-hood.jpg', 8],
  ['The Tiger King', 'The Tiger King', 'the_tiger_king.webp', 5],
  ['The Third Level', 'The Third Level', 'the_third_level.jpg', 1],
  ['Gemma', 'Gemma', 'gemma.webp', 20],
  ['Solar Snooks', 'Solar Snooks', 'solar_snooks.webp', 28],
  ['Guardians of Lore', 'Guardians of Lore', 'the_guardians_of_lore.jpg', 25],
  [
    'The Tale of Peter Rabbit by Beatrix Potter',
    'The Tale of Peter Rabbit',
    'the-tale-of-peter-rabbit-by-beatrix-potter.jpg',
    8,
  ],
  ['Peter Pan by James Barrie', 'Peter Pan by James Barrie', 'peter-pan-by-james-barrie.jpg', 9],
  ['The Phantom of the Opera', 'The Phantom of the Opera', 'the-phantom-of-the-opera.jpg', 8],
  [
    'The Wind in the Willows by Kenneth Grahame',
    'The Wind in the Willows by Kenneth Grahame',
    'the-wind-in-the-willows-by-kenneth-grahame.jpg',
    10,
  ],
  [
    'Winnie The Pooh by Alan Alexander Milne',
    'Winnie The Pooh by Alan Alexander Milne',
    'winnie-the-pooh-by-alan-alexander-milne.jpg',
    10,
  ],
];

// The one story whose own description is long enough for the story screen to shorten it.
const LONG_DESCRIPTION = 'The Wind in the Willows by Kenneth Grahame';

const PRINTABLE = /^[\x20-\x7e]*$/;
const PRINTABLE_OR_NEWLINE = /^[\x20-\x7e\n]*$/;

describe('story index', () => {
  it('lists the fifteen stories in display order', () => {
    expect(index.map((e) => [e.name, e.image, e.chapters, e.takenFrom])).toEqual(
      ROWS.map(([name, , image, chapters]) => [name, `storyfiles/images/${image}`, chapters, 'Ai Generated']),
    );
  });

  it('holds each story once, by name and by file', () => {
    expect(new Set(index.map((e) => e.name)).size).toBe(index.length);
    expect(new Set(index.map((e) => e.jsonPath)).size).toBe(index.length);
  });

  it('lists every story file beside it except the segmenting fixture', () => {
    const onDisk = readdirSync(fileUrl('storyfiles/'))
      .filter((f) => f.endsWith('.json') && f !== 'story.json' && f !== 'test.json')
      .map((f) => `storyfiles/${f}`)
      .sort();
    expect(index.map((e) => e.jsonPath).sort()).toEqual(onDisk);
    expect(index.some((e) => e.jsonPath.includes('test'))).toBe(false);
  });

  it('holds at least 250,000 characters of chapter text', () => {
    const total = index
      .flatMap((e) => loadStory(e.jsonPath).chapters)
      .reduce((sum, c) => sum + c.content.length, 0);
    expect(total).toBeGreaterThanOrEqual(250_000);
  });
});

describe.each(index.map((entry, position) => ({ entry, position, row: ROWS[position] })))(
  '$entry.name',
  ({ entry, position, row }) => {
    const slug = slugOf(entry.name);

    it('is found by its slug and by its key, and by nothing else first', () => {
      expect(entry.name).toMatch(/^[A-Za-z]+( [A-Za-z]+)*$/);
      expect(entry.jsonPath).toBe(`storyfiles/${slug}.json`);
      // The story screen takes the first jsonPath containing the slug, the chapter
      // screen the first name equal to the key; both must land on this entry.
      expect(findBySlug(index, slug)).toBe(index[position]);
      expect(keyOf(slug)).toBe(entry.name.toLowerCase());
      expect(findByKey(index, keyOf(slug))).toBe(index[position]);
    });

    it('has a one-paragraph index description of 346 to 914 characters', () => {
      expect(entry.description).toMatch(PRINTABLE);
      expect(entry.description.length).toBeGreaterThanOrEqual(346);
      expect(entry.description.length).toBeLessThanOrEqual(914);
    });

    it('has a story file that agrees with its index entry', () => {
      const story = loadStory(entry.jsonPath);
      expect(story.name).toBe(row?.[1]);
      expect(story.image).toBe(entry.image);
      expect(story.takenFrom).toBe('Ai Generated');
      expect(story.chapters.length).toBe(entry.chapters);
      expect(story.chapters.map((c) => c.chapter_id)).toEqual(story.chapters.map((_, i) => i + 1));
    });

    it('has a story description the story screen can show', () => {
      const { description } = loadStory(entry.jsonPath);
      expect(description).toMatch(PRINTABLE);
      if (entry.name === LONG_DESCRIPTION) {
        expect(wordCount(description)).toBeGreaterThan(150);
      } else {
        expect(wordCount(description)).toBeGreaterThan(0);
        expect(wordCount(description)).toBeLessThanOrEqual(150);
      }
    });

    it('has chapters typable with single key presses and of a size worth typing', () => {
      for (const chapter of loadStory(entry.jsonPath).chapters) {
        const where = `${entry.name}, chapter ${chapter.chapter_id}`;
        expect(chapter.chapter_name.length, where).toBeGreaterThanOrEqual(3);
        expect(chapter.chapter_name.length, where).toBeLessThanOrEqual(63);
        expect(chapter.chapter_name, where).toMatch(PRINTABLE);
        expect(chapter.content, where).toMatch(PRINTABLE_OR_NEWLINE);
        // A stray blank, blank line or edge space would be a key press with nothing to show for it.
        expect(chapter.content, where).not.toMatch(/ {2}|\n\n|^\s|\s$| \n|\n /);
        expect(chapter.content.length, where).toBeGreaterThanOrEqual(700);
        expect(chapter.content.length, where).toBeLessThanOrEqual(16_500);
        expect(wordCount(chapter.content), where).toBeGreaterThanOrEqual(120);
      }
    });

    it('has a portrait cover of the listed format and size', () => {
      const url = fileUrl(entry.image);
      expect(existsSync(url)).toBe(true);
      const bytes = statSync(url).size;
      expect(bytes).toBeGreaterThanOrEqual(25 * KB);
      expect(bytes).toBeLessThanOrEqual(420 * KB);
      const { width, height, type } = imageSize(readFileSync(url));
      expect(type).toBe(entry.image.endsWith('.webp') ? 'webp' : 'jpg');
      expect(width).toBeGreaterThanOrEqual(296);
      expect(height).toBeGreaterThanOrEqual(455);
      expect(width).toBeLessThanOrEqual(2500);
      expect(height).toBeLessThanOrEqual(3295);
      expect(height).toBeGreaterThan(width);
    });
  },
);

describe('segmenting fixture (storyfiles/test.json)', () => {
  const fixture = loadStory('storyfiles/test.json');

  it('is a story file in the library format', () => {
    expect(typeof fixture.name).toBe('string');
    expect(typeof fixture.description).toBe('string');
    expect(typeof fixture.takenFrom).toBe('string');
    expect(existsSync(fileUrl(fixture.image))).toBe(true);
    expect(fixture.chapters.map((c) => c.chapter_id)).toEqual([1, 2, 3]);
    for (const chapter of fixture.chapters) {
      expect(chapter.chapter_name.length).toBeGreaterThanOrEqual(3);
      expect(chapter.chapter_name.length).toBeLessThanOrEqual(63);
      expect(wordCount(chapter.content)).toBeGreaterThan(0);
    }
  });

  it('still carries the awkward cases the segmenting tests rely on', () => {
    const [first, second, third] = fixture.chapters.map((c) => c.content);
    expect(first).toMatch(/^\n/);
    expect(first).toContain('\t');
    expect(first).toContain('\u00a0');
    expect(second).toMatch(/ $/);
    expect(second).toMatch(/[\u2014\u2013\u2026]/);
    expect(wordCount(third ?? '')).toBeGreaterThan(100);
  });
});
