import { readFileSync } from 'node:fs';
import { afterAll, describe, expect, it } from 'vitest';
import type { Page, Route } from 'playwright-core';
import { baseUrl, closeBrowser, open, typeInPage, type OpenOptions } from './harness';

afterAll(closeBrowser);

const INDEX = JSON.parse(readFileSync(new URL('../public/storyfiles/story.json', import.meta.url), 'utf8')) as Record<string, unknown>[];

// A made-up story whose chapters have the shapes the chapter screen's rules are about, served
// beside the built-in files: 250 words (three segments), 450 words (five) and 30 words (one).
const words = (n: number, tag: string) => Array.from({ length: n }, (_, i) => `${tag}${i % 10}`).join(' ');
const TALE_ENTRY = {
  name: 'Custom Tale',
  image: 'storyfiles/images/gemma.webp',
  takenFrom: 'https://example.org/stories/custom-tale',
  description: 'A story made for the browser tests, with a description that mentions a lighthouse keeper.',
  jsonPath: 'storyfiles/custom-tale.json',
  chapters: 3,
};
const TALE = {
  name: 'Custom Tale',
  image: TALE_ENTRY.image,
  takenFrom: 'Ai Generated',
  description: 'Made for the tests.',
  chapters: [
    { chapter_id: 1, chapter_name: 'Three Segments', content: words(250, 'a') },
    { chapter_id: 2, chapter_name: 'Five Segments', content: words(450, 'b') },
    { chapter_id: 3, chapter_name: 'One Segment', content: words(30, 'c') },
  ],
};
// The test story shipped among the built-in files (leading line break, tabs, no-break spaces).
const TEST_ENTRY = { ...TALE_ENTRY, name: 'Test', jsonPath: 'storyfiles/test.json', takenFrom: 'Ai Generated', description: 'x' };

type Files = Record<string, unknown>;

/** Opens `path` with the index (and any file) answered from `files`; `delay` holds answers back. */
async function openWith(
  path: string,
  files: Files,
  opts: OpenOptions & { hold?: (file: string) => Promise<void>; beforeLoad?: () => void } = {},
) {
  const opened = await open('/nothing', opts);
  if (opts.beforeLoad) await opened.context.addInitScript(opts.beforeLoad);
  await opened.page.route('**/storyfiles/*.json', async (route: Route) => {
    const file = new URL(route.request().url()).pathname;
    await opts.hold?.(file);
    if (!(file in files)) return route.continue();
    const body = files[file];
    if (typeof body === 'number') return route.fulfill({ status: body, body: 'no' });
    return route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(body) });
  });
  await opened.page.goto(new URL(path.replace(/^\//, ''), baseUrl()).toString());
  return opened;
}

const WITH_TALE: Files = { '/storyfiles/story.json': [...INDEX, TALE_ENTRY, TEST_ENTRY], '/storyfiles/custom-tale.json': TALE };

const storyProgress = (value: unknown) => ({ storyProgress: typeof value === 'string' ? value : JSON.stringify(value) });
const entry = (currentSublevel: number, completed = false) => ({
  completed,
  currentSublevel,
  wpm: 40,
  accuracy: 90,
  lastCompleted: '2025-01-01T00:00:00.000Z',
});
const stored = (page: Page) => page.evaluate(() => localStorage.getItem('storyProgress'));

// ---- chapter screen helpers ----

const shownText = (page: Page) =>
  page.locator('[data-typing-text]').evaluate((el) => [...el.children].map((c) => c.textContent).join('').replace(/\u00a0/g, ' '));
const position = (page: Page) =>
  page.locator('[data-typing-text] [data-current]').evaluate((el) => [...el.closest('[data-typing-text]')!.querySelectorAll(':scope > * > *')].indexOf(el));
const segmentLine = (page: Page) => page.locator('[data-testid=segment-line]').textContent();
const barWidth = (page: Page, testId: string) => page.locator(`[data-testid=${testId}]`).first().evaluate((el) => (el as HTMLElement).style.width);
const heading = (page: Page) => page.locator('[data-panel] h2').textContent();

/** Types the segment on screen to its end and waits for its panel. */
async function typeSegment(page: Page) {
  await typeInPage(page, await shownText(page));
  await page.locator('[data-panel]').waitFor();
}

async function resultRows(page: Page) {
  return page.locator('[data-results] tbody tr').evaluateAll((rows) => rows.map((r) => [...r.querySelectorAll('td')].map((td) => td.textContent)));
}

async function panelFigures(page: Page) {
  const wpm = Number(await page.locator('[data-panel] [data-figure="WPM"]').textContent());
  const accuracy = Number((await page.locator('[data-panel] [data-figure="Accuracy"]').textContent())!.replace('%', ''));
  return { wpm, accuracy };
}

const roundHalfUp = (x: number) => Math.floor(x + 0.5);
const mean = (xs: number[]) => roundHalfUp(xs.reduce((s, x) => s + x, 0) / xs.length);

describe('stories screen', { timeout: 120_000 }, () => {
  const cards = (page: Page) => page.locator('[data-testid=story-card]');
  const names = (page: Page) => cards(page).evaluateAll((els) => els.map((e) => e.getAttribute('data-story')));
  const card = (page: Page, name: string) => page.locator(`[data-testid=story-card][data-story="${name}"]`);

  it('lists every story in index order, none started, each source an inert label with its tooltip', async () => {
    const { page, context } = await open('/stories');
    await cards(page).first().waitFor();
    expect(await names(page)).toEqual(INDEX.map((e) => e.name));
    expect(await page.locator('[data-testid=story-button]').allTextContents()).toEqual(INDEX.map(() => 'Start Reading'));
    expect(await page.locator('[data-testid=cover-progress]').count()).toBe(0);
    const tiger = card(page, 'The Tiger King');
    expect(await tiger.locator('[data-testid=chapters]').textContent()).toBe('5 Chapters');
    const source = tiger.locator('[data-testid=source]');
    expect([await source.textContent(), await source.getAttribute('title'), await source.getAttribute('href')]).toEqual([
      'Ai Generated',
      'Ai Generated',
      null,
    ]);
    await source.click();
    await page.waitForTimeout(200);
    expect(new URL(page.url()).pathname).toBe('/stories');

    await tiger.locator('[data-testid=story-button]').click();
    await page.waitForFunction(() => location.pathname === '/stories/the-tiger-king/');
    await page.locator('[data-screen=StoryScreen] h1').waitFor();
    expect(await page.locator('[data-screen=StoryScreen] h1').textContent()).toBe('The Tiger King');
    await context.close();
  });

  it('a web address is a link out, cut to fifteen characters', async () => {
    const { page, context } = await openWith('/stories', WITH_TALE);
    const source = card(page, 'Custom Tale').locator('[data-testid=source]');
    expect(await source.textContent()).toBe('https://example...');
    expect(await source.getAttribute('href')).toBe(TALE_ENTRY.takenFrom);
    expect(await source.getAttribute('title')).toBe(TALE_ENTRY.takenFrom);
    expect(await source.getAttribute('target')).toBe('_blank');
    expect(await source.getAttribute('rel')).toBe('noopener noreferrer');
    await context.close();
  });

  it('shows progress: one chapter of eight is 13 % on a 12.5 % bar, all chapters 100 %', async () => {
    const all = Object.fromEntries([1, 2, 3, 4, 5].map((id) => [`chapter-${id}`, entry(0, true)]));
    const { page, context } = await open('/stories', {
      storage: storyProgress({
        'a christmas carol by charles dickens': { 'chapter-1': entry(0, true), 'chapter-2': entry(3) },
        'alice in wonderland by lewis carroll': all,
        'gemma': { 'chapter-1': entry(2) },
      }),
    });
    await cards(page).first().waitFor();
    const carol = card(page, 'A Christmas Carol by Charles Dickens');
    expect(await carol.locator('[data-testid=percent]').textContent()).toBe('13%');
    expect(await carol.locator('[data-testid=cover-bar]').evaluate((el) => (el as HTMLElement).style.width)).toBe('12.5%');
    expect(await carol.locator('[data-testid=edge-bar]').evaluate((el) => (el as HTMLElement).style.width)).toBe('12.5%');
    expect(await carol.locator('[data-testid=story-button]').textContent()).toBe('Continue Reading');
    const alice = card(page, 'Alice in Wonderland by Lewis Carroll');
    expect(await alice.locator('[data-testid=percent]').textContent()).toBe('100%');
    expect(await alice.locator('[data-testid=edge-bar]').evaluate((el) => (el as HTMLElement).style.width)).toBe('100%');
    // A chapter under way is no completed chapter.
    expect(await card(page, 'Gemma').locator('[data-testid=story-button]').textContent()).toBe('Start Reading');
    await context.close();
  });

  it.each([
    ['not JSON', '{"the tiger king": {'],
    ['JSON but no object', '[1, 2]'],
  ])('a stored value that is %s shows no progress and stays as it was', async (_label, text) => {
    const { page, context } = await open('/stories', { storage: storyProgress(text) });
    await cards(page).first().waitFor();
    expect(await page.locator('[data-testid=cover-progress]').count()).toBe(0);
    expect(new Set(await page.locator('[data-testid=story-button]').allTextContents())).toEqual(new Set(['Start Reading']));
    expect(await stored(page)).toBe(text);
    await context.close();
  });

  it('search matches a description alone, ignores case but not spaces, and says when nothing matches', async () => {
    const noSpace = { ...TALE_ENTRY, name: 'Solo', description: 'nospace', jsonPath: 'storyfiles/solo.json' };
    const { page, context } = await openWith('/stories', { '/storyfiles/story.json': [...INDEX, TALE_ENTRY, noSpace] });
    await cards(page).first().waitFor();
    const search = page.getByPlaceholder('Search stories...');
    await search.fill('LIGHTHOUSE KEEPER');
    await expect.poll(() => names(page)).toEqual(['Custom Tale']);
    await search.fill(' ');
    await expect.poll(() => names(page)).toEqual([...INDEX.map((e) => e.name), 'Custom Tale']);
    await search.fill('tiger  king');
    await page.locator('[data-testid=no-stories]').waitFor();
    expect(await page.locator('[data-testid=no-stories] > *').allTextContents()).toEqual(['', 'No stories found', 'Try adjusting your search term']);
    await search.fill('');
    await expect.poll(() => cards(page).count()).toBe(INDEX.length + 2);
    await context.close();
  });

  it('an empty index shows "No stories found"', async () => {
    const { page, context } = await openWith('/stories', { '/storyfiles/story.json': [] });
    await page.locator('[data-testid=no-stories]').waitFor();
    expect(await cards(page).count()).toBe(0);
    await context.close();
  });

  it('a failed index shows the error and "Try Again" loads the page afresh', async () => {
    const files: Files = { '/storyfiles/story.json': 500 };
    const { page, context, console } = await openWith('/stories', files);
    await page.locator('[data-testid=stories-error]').waitFor();
    expect(await page.locator('[data-testid=stories-error] p').textContent()).toBe('Failed to load stories. Please try again later.');
    expect(console.some((line) => line.startsWith('Error loading stories:'))).toBe(true);
    delete files['/storyfiles/story.json'];
    await page.getByRole('button', { name: 'Try Again' }).click();
    await cards(page).first().waitFor();
    expect(await cards(page).count()).toBe(INDEX.length);
    await context.close();
  });
});

describe('story screen', { timeout: 120_000 }, () => {
  const title = (page: Page) => page.locator('[data-screen=StoryScreen] h1').textContent();
  const statuses = (page: Page) => page.locator('[data-testid=chapter-item] [data-testid=status]').allTextContents();
  const errorText = (page: Page) => page.locator('[data-testid=story-error] [data-testid=error-text]').textContent();

  it.each(['/stories/the-tiger-king/', '/stories/the-tiger-king'])('%s shows The Tiger King and its five chapters', async (path) => {
    const { page, context } = await open(path);
    await page.locator('[data-testid=chapter-item]').first().waitFor();
    expect(await title(page)).toBe('The Tiger King');
    expect(await page.locator('[data-testid=chapter-count]').textContent()).toBe('5 Chapters');
    expect(await statuses(page)).toEqual(Array(5).fill('In Progress'));
    expect(await page.locator('[data-testid=overall-percent]').textContent()).toBe('0%');
    // "Read Chapter" leads to the chapter screen with the chapter's id.
    await page.locator('[data-testid=chapter-item]').nth(1).getByRole('link', { name: 'Read Chapter' }).click();
    await page.waitForFunction(() => location.pathname === '/stories/the-tiger-king/2');
    await page.locator('[data-screen=ChapterScreen] [data-typing-text]').waitFor();
    await context.close();
  });

  it('a fragment of a file name opens the first story holding it; one in no file name fails', async () => {
    const { page, context, console } = await open('/stories/peter');
    await page.locator('[data-testid=chapter-item]').first().waitFor();
    expect(await title(page)).toBe('The Tale of Peter Rabbit');
    await page.goto(new URL('/stories/peterx', page.url()).toString());
    await page.locator('[data-testid=story-error]').waitFor();
    expect(await page.locator('[data-testid=story-error] h2').textContent()).toBe('Something went wrong');
    expect(await errorText(page)).toBe('Story not found');
    expect(console.some((line) => line.startsWith('Error:'))).toBe(true);
    await context.close();
  });

  it('one chapter of eight completed shows 13 %; a completed chapter replayed past its first segment is in progress again', async () => {
    const key = 'a christmas carol by charles dickens';
    const { page, context } = await open('/stories/a-christmas-carol-by-charles-dickens/', {
      storage: storyProgress({ [key]: { 'chapter-1': entry(0, true), 'chapter-2': entry(1) }, 'chapter-3': entry(0, true) }),
    });
    await page.locator('[data-testid=chapter-item]').first().waitFor();
    expect(await page.locator('[data-testid=overall-percent]').textContent()).toBe('13%');
    expect(await barWidth(page, 'overall-bar')).toBe('13%');
    expect(await statuses(page)).toEqual(['Completed', ...Array(7).fill('In Progress')]);
    await context.close();
  });

  it.each([
    ['not JSON', '{"the tiger king": {'],
    ['JSON but no object', '"text"'],
  ])('a stored value that is %s reads as no progress there too and stays as it was', async (_label, text) => {
    const { page, context } = await open('/stories/the-tiger-king/', { storage: storyProgress(text) });
    await page.locator('[data-testid=chapter-item]').first().waitFor();
    expect(await statuses(page)).toEqual(Array(5).fill('In Progress'));
    expect(await page.locator('[data-testid=overall-percent]').textContent()).toBe('0%');
    expect(await stored(page)).toBe(text);
    await context.close();
  });

  it('only a description of more than 150 words gets "Show More", which shows the whole text and "Show Less"', async () => {
    const { page, context } = await open('/stories/the-wind-in-the-willows-by-kenneth-grahame/');
    const description = page.locator('[data-testid=description]');
    await description.waitFor();
    const full = await page.evaluate(async () => (await (await fetch('/storyfiles/the-wind-in-the-willows-by-kenneth-grahame.json')).json()).description as string);
    const short = await description.textContent();
    expect(short).toBe(`${full.split(' ').slice(0, 150).join(' ')}...`);
    await page.getByRole('button', { name: 'Show More' }).click();
    expect(await description.textContent()).toBe(full);
    await page.getByRole('button', { name: 'Show Less' }).click();
    expect(await description.textContent()).toBe(short);

    await page.goto(new URL('/stories/gemma', page.url()).toString());
    await page.locator('[data-testid=chapter-item]').first().waitFor();
    expect(await page.getByRole('button', { name: 'Show More' }).count()).toBe(0);
    await context.close();
  });

  it.each([
    ['the story file answered without success', 'Failed to fetch story content', { '/storyfiles/the-tiger-king.json': 404 }],
    ['the index answered without success', 'Failed to fetch stories list', { '/storyfiles/story.json': 500 }],
  ])('%s shows "%s"', async (_label, message, files) => {
    const { page, context } = await openWith('/stories/the-tiger-king/', files);
    await page.locator('[data-testid=story-error]').waitFor();
    expect(await errorText(page)).toBe(message);
    await context.close();
  });
});

describe('chapter screen', { timeout: 180_000 }, () => {
  const typing = (page: Page) => page.locator('[data-screen=ChapterScreen] [data-typing-text]').waitFor();

  it('a 250-word chapter is typed in segments of 100, 100 and 50, recorded after each', async () => {
    const { page, context } = await openWith('/stories/custom-tale/1', WITH_TALE);
    await typing(page);
    expect(await page.locator('[data-testid=story-name]').textContent()).toBe('Custom Tale');
    expect(await page.locator('[data-testid=chapter-name]').textContent()).toBe('Three Segments');
    const seen: [string | null, string, number][] = [];
    for (let i = 0; i < 3; i++) {
      const text = await shownText(page);
      seen.push([await segmentLine(page), await barWidth(page, 'segment-bar'), text.split(' ').length]);
      expect(await page.locator('[data-stat="Sublevel"]').textContent()).toBe(`${i + 1}/3`);
      await typeSegment(page);
      const rec = JSON.parse((await stored(page))!)['custom tale']['chapter-1'];
      expect(rec).toMatchObject(i < 2 ? { completed: false, currentSublevel: i + 1 } : { completed: true, currentSublevel: 0 });
      expect(Object.keys(rec)).toEqual(['completed', 'currentSublevel', 'wpm', 'accuracy', 'lastCompleted']);
      expect(rec.lastCompleted).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
      if (i < 2) {
        expect(await heading(page)).toBe(`Sublevel ${i + 1} Complete!`);
        await page.keyboard.press('Enter');
        await expect.poll(() => segmentLine(page)).toBe(`Sublevel ${i + 2} of 3`);
      }
    }
    expect(seen.map(([line, , n]) => [line, n])).toEqual([
      ['Sublevel 1 of 3', 100],
      ['Sublevel 2 of 3', 100],
      ['Sublevel 3 of 3', 50],
    ]);
    expect(seen.map(([, w]) => parseFloat(w).toFixed(1))).toEqual(['0.0', '33.3', '66.7']);
    expect(await heading(page)).toBe('Level Complete!');
    await context.close();
  });

  it('"Try Again" on the second of three segments gives four rows whose averages count both runs', async () => {
    const { page, context, console } = await openWith('/stories/custom-tale/1', WITH_TALE);
    await typing(page);
    await typeSegment(page);
    await page.getByRole('button', { name: 'Next Sublevel' }).click();
    await typeSegment(page);
    await page.getByRole('button', { name: 'Try Again' }).click();
    expect(await segmentLine(page)).toBe('Sublevel 2 of 3');
    await typeSegment(page);
    await page.keyboard.press('Enter');
    await typeSegment(page);
    const rows = await resultRows(page);
    expect(rows.map((r) => r[0])).toEqual(['1', '2', '3', '4']);
    expect(await panelFigures(page)).toEqual({
      wpm: mean(rows.map((r) => Number(r[1]))),
      accuracy: mean(rows.map((r) => Number(r[2]!.replace('%', '')))),
    });
    expect(console.filter((line) => line.startsWith('Final WPM:'))).toHaveLength(4);
    await context.close();
  });

  it('opens at a stored resume point, and Escape in the third segment restarts only that segment', async () => {
    const { page, context } = await openWith('/stories/custom-tale/1', WITH_TALE, {
      storage: storyProgress({ 'custom tale': { 'chapter-1': entry(2) } }),
    });
    await typing(page);
    expect(await segmentLine(page)).toBe('Sublevel 3 of 3');
    const third = await shownText(page);
    await page.keyboard.type(third.slice(0, 7));
    expect(await position(page)).toBe(7);
    await page.keyboard.press('Escape');
    expect(await position(page)).toBe(0);
    expect(await segmentLine(page)).toBe('Sublevel 3 of 3');
    expect(await shownText(page)).toBe(third);
    await context.close();
  });

  it.each([
    ['completed', 'Sublevel 1 of 3', entry(0, true)],
    ['beyond its last segment', 'Sublevel 3 of 3', entry(7)],
    ['as a fraction', 'Sublevel 1 of 3', entry(1.5)],
  ])('a chapter stored %s opens at "%s"', async (_label, line, stored) => {
    const { page, context } = await openWith('/stories/custom-tale/1', WITH_TALE, { storage: storyProgress({ 'custom tale': { 'chapter-1': stored } }) });
    await typing(page);
    expect(await segmentLine(page)).toBe(line);
    await context.close();
  });

  it('a chapter resumed at its fourth of five segments ends with two rows', async () => {
    const { page, context } = await openWith('/stories/custom-tale/2', WITH_TALE, {
      storage: storyProgress({ 'custom tale': { 'chapter-2': entry(3) } }),
    });
    await typing(page);
    expect(await segmentLine(page)).toBe('Sublevel 4 of 5');
    await typeSegment(page);
    await page.keyboard.press('Enter');
    await typeSegment(page);
    expect(await heading(page)).toBe('Level Complete!');
    expect((await resultRows(page)).map((r) => r[0])).toEqual(['1', '2']);
    await context.close();
  });

  it('Enter on the chapter panel opens the next chapter in place at its own resume point, and after the last goes to /stories', async () => {
    const { page, context } = await openWith('/stories/custom-tale/01', WITH_TALE, {
      storage: storyProgress({ 'custom tale': { 'chapter-1': entry(2), 'chapter-2': entry(1) } }),
    });
    await typing(page);
    // A leading zero names the same chapter.
    expect(await page.locator('[data-testid=chapter-name]').textContent()).toBe('Three Segments');
    await page.locator('[data-screen=ChapterScreen]').evaluate((el) => ((el as unknown as { keep: number }).keep = 1));
    await typeSegment(page);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => location.pathname === '/stories/custom-tale/2');
    await expect.poll(() => page.locator('[data-testid=chapter-name]').textContent()).toBe('Five Segments');
    expect(await segmentLine(page)).toBe('Sublevel 2 of 5');
    expect(await page.locator('[data-panel]').count()).toBe(0);
    expect(await page.locator('[data-screen=ChapterScreen]').evaluate((el) => (el as unknown as { keep?: number }).keep)).toBe(1);

    await page.goto(new URL('/stories/custom-tale/3', page.url()).toString());
    await typing(page);
    await typeSegment(page);
    expect(await heading(page)).toBe('Level Complete!');
    await page.keyboard.press('Enter');
    await page.locator('[data-screen=StoriesScreen]').waitFor();
    expect(new URL(page.url()).pathname).toBe('/stories');
    await context.close();
  });

  it('a chapter that begins with a line break asks for a space first', async () => {
    const { page, context } = await openWith('/stories/test/1', WITH_TALE);
    await typing(page);
    const text = await shownText(page);
    expect(text.startsWith(' The kettle sang')).toBe(true);
    await page.keyboard.press('T');
    expect(await position(page)).toBe(0);
    await page.keyboard.press(' ');
    expect(await position(page)).toBe(1);
    await context.close();
  });

  it.each([
    ['/stories/the-tiger-king/9', 'Chapter not found'],
    ['/stories/the-tiger-king/abc', 'Chapter not found'],
    ['/stories/the-tiger/1', 'Story not found'],
  ])('%s shows "%s"; keys there change and record nothing', async (path, message) => {
    const { page, context, console } = await open(path);
    await page.locator('[data-testid=chapter-error]').waitFor();
    expect(await page.locator('[data-testid=chapter-error] [data-testid=error-text]').textContent()).toBe(message);
    expect(console.some((line) => line.startsWith('Error loading story:'))).toBe(true);
    await page.keyboard.type('Long ago');
    await page.keyboard.press('Escape');
    expect(await stored(page)).toBeNull();
    expect(console.some((line) => line.startsWith('Final WPM:'))).toBe(false);
    await page.getByRole('link', { name: 'Back to Stories' }).click();
    await page.locator('[data-screen=StoriesScreen]').waitFor();
    await context.close();
  });

  it('keys pressed while the chapter loads are ignored: no sound, no clock, no figures', async () => {
    let release!: () => void;
    const gate = new Promise<void>((r) => (release = r));
    const { page, context } = await openWith('/stories/the-tiger-king/1', {}, {
      hold: (file) => (file === '/storyfiles/the-tiger-king.json' ? gate : Promise.resolve()),
      // Every sound the page plays starts a buffer source holding it: count them (the silent
      // warm-up of the sound path starts an empty one).
      beforeLoad: () => {
        const w = window as unknown as { sounds?: number };
        const start = AudioBufferSourceNode.prototype.start;
        AudioBufferSourceNode.prototype.start = function (this: AudioBufferSourceNode, ...args: Parameters<typeof start>) {
          if (this.buffer) w.sounds = (w.sounds ?? 0) + 1;
          return start.apply(this, args);
        };
      },
    });
    const sounds = () => page.evaluate(() => (window as unknown as { sounds?: number }).sounds ?? 0);
    await page.locator('[data-testid=chapter-loading]').waitFor();
    expect(await page.locator('[data-testid=chapter-loading]').textContent()).toBe('Loading story...');
    await page.keyboard.type('xyz Long ago');
    release();
    await typing(page);
    expect(await position(page)).toBe(0);
    expect(await page.locator('[data-stat="WPM"]').textContent()).toBe('0');
    expect(await page.locator('[data-stat="Accuracy"]').textContent()).toBe('100%');
    expect(await sounds()).toBe(0);
    // Once the chapter is there, the same wrong key sounds.
    await page.keyboard.press('x');
    await expect.poll(sounds).toBeGreaterThan(0);
    await context.close();
  });

  it('a load overtaken by a move to another chapter changes nothing when it arrives', async () => {
    let release!: () => void;
    const gate = new Promise<void>((r) => (release = r));
    let asked!: () => void;
    const held = new Promise<void>((r) => (asked = r));
    let first = true;
    const { page, context } = await openWith('/stories/the-tiger-king/1', {}, {
      hold: (file) => {
        if (file !== '/storyfiles/the-tiger-king.json' || !first) return Promise.resolve();
        first = false;
        asked();
        return gate;
      },
    });
    // The move must come after the first chapter has asked for its file: the loading notice
    // shows from the start, while the index is still on its way.
    await held;
    await page.locator('[data-testid=chapter-loading]').waitFor();
    await page.evaluate(() => {
      history.pushState({}, '', '/stories/the-tiger-king/2');
      dispatchEvent(new PopStateEvent('popstate'));
    });
    await expect.poll(() => page.locator('[data-testid=chapter-name]').textContent()).toBe('Chapter Two: The Dry Season');
    release();
    await page.waitForTimeout(500);
    expect(await page.locator('[data-testid=chapter-name]').textContent()).toBe('Chapter Two: The Dry Season');
    await context.close();
  });

  it('a damaged stored value: the chapter opens at its first segment and finishing leaves the text unchanged', async () => {
    const text = '{"custom tale": {"chapter-3": {"currentSublevel": 0';
    const { page, context } = await openWith('/stories/custom-tale/3', WITH_TALE, { storage: storyProgress(text) });
    await typing(page);
    expect(await segmentLine(page)).toBe('Sublevel 1 of 1');
    await typeSegment(page);
    expect(await heading(page)).toBe('Level Complete!');
    expect(await stored(page)).toBe(text);
    await context.close();
  });

  it('progress written here shows on the stories screen and the story screen', async () => {
    const { page, context } = await openWith('/stories/custom-tale/3', WITH_TALE);
    await typing(page);
    await typeSegment(page);
    await page.getByRole('link', { name: 'Back to Stories' }).click();
    const card = page.locator('[data-testid=story-card][data-story="Custom Tale"]');
    await card.waitFor();
    expect(await card.locator('[data-testid=percent]').textContent()).toBe('33%');
    expect(await card.locator('[data-testid=story-button]').textContent()).toBe('Continue Reading');
    await card.locator('[data-testid=story-button]').click();
    await page.locator('[data-testid=chapter-item]').first().waitFor();
    expect(await page.locator('[data-testid=chapter-item] [data-testid=status]').allTextContents()).toEqual(['In Progress', 'In Progress', 'Completed']);
    expect(await page.locator('[data-testid=overall-percent]').textContent()).toBe('33%');
    await context.close();
  });
});
