import type { Page } from 'playwright-core';
import { afterAll, describe, expect, it, vi } from 'vitest';
import { baseUrl, closeBrowser, launch, typeInPage } from './harness';
import { levelByParam } from '../content/lookup';
import { keyStatsFixture } from './fixtures/keyStatsFixture.mjs';

afterAll(closeBrowser);

// Whole screens are opened, typed and watched at rest: slower than the harness's usual minute on a busy machine.
vi.setConfig({ testTimeout: 120_000 });

type Signal = 'software rendering' | 'reduced motion' | 'stored choice';

/**
 * A page whose scripts run under a counter of animation frames; `signal` is what asks for light
 * effects (none: full effects, as a browser with a GPU shows them).
 */
async function openWith(path: string, signal: Signal | null, storage: Record<string, string> = {}, init?: () => void) {
  const browser = await launch();
  const context = await browser.newContext({
    viewport: { width: 1200, height: 800 },
    reducedMotion: signal === 'reduced motion' ? 'reduce' : 'no-preference',
  });
  const base = baseUrl();
  await context.route((url) => !url.toString().startsWith(base), (route) => route.abort('internetdisconnected'));
  await context.addInitScript(
    ({ software, entries }) => {
      if (!sessionStorage.getItem('__seeded')) {
        sessionStorage.setItem('__seeded', '1');
        for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
      }
      // As the shell does: the root element is marked before the page's own script runs (here the
      // root may not exist yet when this runs, so the mark waits for it).
      const mark = () => document.documentElement?.setAttribute('data-renderer', 'software');
      if (software && document.documentElement) mark();
      else if (software)
        new MutationObserver((_, watch) => {
          if (!document.documentElement) return;
          mark();
          watch.disconnect();
        }).observe(document, { childList: true });
      // Counts every frame the page asks for, whoever asks (the animation library keeps its own
      // reference to this function, so it must be in place before the page's script).
      const raf = window.requestAnimationFrame.bind(window);
      (window as unknown as { __frames: number }).__frames = 0;
      window.requestAnimationFrame = (cb) => {
        (window as unknown as { __frames: number }).__frames++;
        return raf(cb);
      };
    },
    { software: signal === 'software rendering', entries: signal === 'stored choice' ? { ...storage, effects: 'light' } : storage },
  );
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  await page.goto(new URL(path.replace(/^\//, ''), base).toString());
  return { context, page };
}

/** What keeps drawing once the screen has settled: running animations, blurs, frames asked for in a second. */
async function atRest(page: Page) {
  await page.waitForTimeout(1200);
  return page.evaluate(async () => {
    const w = window as unknown as { __frames: number };
    const before = w.__frames;
    await new Promise((r) => setTimeout(r, 1000));
    return {
      effects: document.documentElement.dataset.effects,
      running: document.getAnimations().filter((a) => a.playState === 'running').length,
      blurred: [...document.querySelectorAll('*')].filter((el) => getComputedStyle(el).backdropFilter !== 'none').length,
      frames: w.__frames - before,
    };
  });
}

const LIGHT_AT_REST = { effects: 'light', running: 0, blurred: 0, frames: 0 };

async function typeFirstDrill(page: Page) {
  await page.locator('[data-typing-text]').waitFor();
  await typeInPage(page, levelByParam('1').sublevels[0]!.text);
  await page.locator('[data-panel]').waitFor();
}

describe('light effects', () => {
  it.each<[Signal, 'home' | 'level' | 'panel']>([
    ['software rendering', 'home'],
    ['software rendering', 'level'],
    ['software rendering', 'panel'],
    ['reduced motion', 'home'],
    ['reduced motion', 'level'],
    ['reduced motion', 'panel'],
  ])('%s: the %s screen draws nothing at rest', async (signal, screen) => {
    const { page, context } = await openWith(screen === 'home' ? '/' : '/level/1', signal);
    if (screen === 'home') await page.locator('[data-testid="level-card"]').first().waitFor();
    if (screen === 'level') await page.locator('[data-typing-text]').waitFor();
    if (screen === 'panel') await typeFirstDrill(page);
    expect(await atRest(page)).toEqual(LIGHT_AT_REST);
    await context.close();
  });

  const withStats = { keyStats: keyStatsFixture({ runs: 300 }) };
  it.each<[string, string, string, Record<string, string>?]>([
    ['stories', '/stories', '[data-screen=StoriesScreen] a[href^="/stories/"]'],
    ['story', '/stories/the-tiger-king', '[data-screen=StoryScreen] a[href^="/stories/the-tiger-king/"]'],
    ['chapter', '/stories/the-tiger-king/1', '[data-typing-text]'],
    ['progress', '/progress', '[data-section=calendar]', withStats],
    ['practice', '/practice', '[data-typing-text]', withStats],
  ])('software rendering: the %s screen draws nothing at rest', async (_name, path, shown, storage) => {
    const { page, context } = await openWith(path, 'software rendering', storage);
    await page.locator(shown).first().waitFor();
    expect(await atRest(page)).toEqual(LIGHT_AT_REST);
    await context.close();
  });

  // Both effects without a GPU; light effects show the flash as a steady red, full effects animate it.
  it.each<[string, Record<string, string> | undefined, string | null]>([
    ['light effects', undefined, 'rgb(239, 68, 68)'],
    ['full effects', { effects: 'full' }, null],
  ])('%s without a GPU show each key: the cursor on the next character at once, the lit key a frame later, the flash', async (_name, storage, red) => {
    const { page, context } = await openWith('/level/1', 'software rendering', storage);
    await page.locator('[data-typing-text]').waitFor();
    const text = levelByParam('1').sublevels[0]!.text;
    await page.keyboard.type(text.slice(0, 3));
    const state = () =>
      page.evaluate(() => {
        const chars = [...document.querySelectorAll('[data-typing-text] > * > *')];
        const current = chars.findIndex((c) => c.hasAttribute('data-current'));
        const bar = document.querySelector('[data-cursor]')!.getBoundingClientRect();
        const box = chars[current]!.getBoundingClientRect();
        return {
          current,
          cursorOnIt: Math.round(bar.left - box.left) === -1 && Math.round(bar.top - box.top) === 4,
          cursorColour: getComputedStyle(document.querySelector('[data-cursor]')!).backgroundColor,
          wrong: document.querySelector('[data-cursor-box]')!.hasAttribute('data-wrong'),
          lit: [...document.querySelectorAll('[data-lit]')].map((k) => (k as HTMLElement).dataset.key),
        };
      });
    // Waited for: on a busy machine the text's face may arrive after the first keys, and the
    // cursor is placed again once it has.
    await expect.poll(state).toMatchObject({ current: 3, cursorOnIt: true, cursorColour: 'rgb(99, 102, 241)' });
    await expect.poll(async () => (await state()).lit).toEqual([text[2]]);

    // The frame that draws a key in the text leaves the keyboard as it was; the keyboard follows
    // in a frame of its own. Drawn together, the two changes far apart on the screen are drawn as
    // one area covering everything between them, which software rendering cannot afford per key.
    const inTheKeysFrame = await page.evaluate(
      (key) =>
        new Promise<{ moved: boolean; lit: (string | undefined)[] }>((resolve) => {
          const current = () => [...document.querySelectorAll('[data-typing-text] > * > *')].findIndex((c) => c.hasAttribute('data-current'));
          const before = current();
          window.dispatchEvent(new KeyboardEvent('keydown', { key }));
          requestAnimationFrame(() =>
            resolve({ moved: current() === before + 1, lit: [...document.querySelectorAll('[data-lit]')].map((k) => (k as HTMLElement).dataset.key) }),
          );
        }),
      text[3]!,
    );
    expect(text[3]).not.toBe(text[2]);
    expect(inTheKeysFrame).toEqual({ moved: true, lit: [text[2]] });
    await expect.poll(async () => (await state()).lit).toEqual([text[3]]);

    await page.keyboard.press('q'); // no drill of level 1 has a q
    expect((await state()).wrong).toBe(true);
    if (red) expect((await state()).cursorColour).toBe(red);
    // The flash ends by its own timer: waited for, as a busy machine may run it late.
    await expect.poll(async () => await state(), { timeout: 10_000 }).toMatchObject({ wrong: false, cursorColour: 'rgb(99, 102, 241)' });
    await context.close();
  });

  it.each<[string, Signal | null, boolean]>([
    ['light', 'software rendering', false],
    ['full', null, true],
  ])('a lit key in %s effects: bold, with a glow only where a blur is affordable', async (_name, signal, glow) => {
    const { page, context } = await openWith('/level/1', signal);
    await page.locator('[data-typing-text]').waitFor();
    const text = levelByParam('1').sublevels[0]!.text;
    await page.keyboard.type(text[0]!);
    const look = () =>
      page.evaluate(() => {
        const el = document.querySelector<HTMLElement>('[data-lit]');
        if (!el) return null;
        const s = getComputedStyle(el);
        return { key: el.dataset.key, weight: s.fontWeight, glow: s.boxShadow !== 'none' };
      });
    // Waited for: in full effects the light eases in.
    await expect.poll(look).toEqual({ key: text[0], weight: '700', glow });
    await context.close();
  });

  it.each<[string, Signal | null]>([
    ['light', 'software rendering'],
    ['full', null],
  ])('the warm-up when a level opens (%s effects) counts nothing and leaves nothing on screen', async (_name, signal) => {
    // Counts the class changes of the typing text's characters from the page's start on.
    const { page, context } = await openWith('/level/40', signal, {}, () => {
      const w = window as unknown as { __changes: number };
      w.__changes = 0;
      new MutationObserver((list) => {
        for (const m of list) if ((m.target as Element).parentElement?.parentElement?.hasAttribute('data-typing-text')) w.__changes++;
      }).observe(document, { subtree: true, attributes: true, attributeFilter: ['class'] });
    });
    const text = levelByParam('40').sublevels[0]!.text;
    // The first drawing changes every character once; the warm-up then draws every key of the
    // text (two characters each) and the state it found.
    await page.waitForFunction((n) => (window as unknown as { __changes: number }).__changes >= n, 3 * text.length, { timeout: 100_000 });
    const shown = () =>
      page.evaluate(() => {
        const chars = [...document.querySelectorAll('[data-typing-text] > * > *')];
        return {
          current: chars.findIndex((c) => c.hasAttribute('data-current')),
          looks: [...new Set(chars.slice(1).map((c) => c.className))].length,
          scroll: document.scrollingElement!.scrollTop,
          progress: (document.querySelector('[data-progress]') as HTMLElement).style.width,
          moved: (document.querySelector('[data-typing-clip]')!.firstElementChild as HTMLElement).style.transform,
          wpm: document.querySelector('[data-stat="WPM"]')!.textContent,
          accuracy: document.querySelector('[data-stat="Accuracy"]')!.textContent,
          lit: document.querySelectorAll('[data-lit]').length,
        };
      });
    expect(await shown()).toEqual({ current: 0, looks: 1, scroll: 0, progress: '0%', moved: '', wpm: '0', accuracy: '100%', lit: 0 });
    await page.keyboard.type(text[0]!);
    expect(await shown()).toMatchObject({ current: 1 });
    await expect.poll(async () => (await shown()).lit).toBe(1);
    await context.close();
  });

  it.each<[string, Signal | null, string[], string[]]>([
    // Without a GPU the decorations rest for as long as the typing text is there, before the first key too.
    ['without a GPU', 'software rendering', ['paused', 'paused', 'paused'], ['paused', 'paused', 'paused']],
    ['with a GPU', null, ['running', 'running', 'running'], ['paused', 'running', 'running']],
  ])('full effects %s: what rests on a typing screen, and everything moves again on leaving it', async (_name, signal, atOpen, afterKey) => {
    const { page, context } = await openWith('/level/1', signal, { effects: 'full' });
    await page.locator('[data-typing-text]').waitFor();
    const states = (selectors = ['.stars', '.vk-glow', '.animate-logo-gradient']) =>
      page.evaluate((list) => list.map((s) => document.querySelector(s)!.getAnimations()[0]!.playState), selectors);
    expect(await states()).toEqual(atOpen);
    await page.keyboard.press('f');
    expect(await states()).toEqual(afterKey);
    await page.getByRole('link', { name: 'Home', exact: true }).first().click();
    await page.locator('[data-typing-text]').waitFor({ state: 'detached' });
    // Moving again: with a GPU on their own, without one in steps (see the next test).
    const times = () =>
      page.evaluate(() => ['.stars', '.animate-logo-gradient'].map((s) => Number(document.querySelector(s)!.getAnimations()[0]!.currentTime)));
    const rested = await times();
    await expect.poll(async () => (await times()).every((t, i) => t > rested[i]!), { timeout: 10_000 }).toBe(true);
    await context.close();
  });

  it.each([['home'], ['panel']])(
    'full effects without a GPU: the %s screen moves its endless decorations in steps, none running on its own',
    async (screen) => {
      const { page, context } = await openWith(screen === 'home' ? '/' : '/level/1', 'software rendering', { effects: 'full' });
      if (screen === 'home') await page.locator('[data-testid="level-card"]').first().waitFor();
      else await typeFirstDrill(page);
      const endless = () =>
        page.evaluate(() =>
          document
            .getAnimations()
            .filter((a) => a.effect?.getTiming().iterations === Infinity)
            .map((a) => ({ state: a.playState, time: Number(a.currentTime) })),
        );
      // Those the screen started are taken over by the next step.
      await expect.poll(async () => (await endless()).filter((a) => a.state !== 'paused').length).toBe(0);
      const first = await endless();
      expect(first.length).toBeGreaterThan(screen === 'home' ? 20 : 5); // stars, logo, dots, halo, sparkles / confetti
      // Once the screen's entrance is over nothing runs on its own, and the glass panels keep
      // their blur: still the full look.
      await expect.poll(() => atRest(page), { timeout: 20_000 }).toMatchObject({ effects: 'full', running: 0, frames: 0 });
      expect((await atRest(page)).blurred).toBeGreaterThan(0);
      const later = await endless();
      expect(later.every((a, i) => a.time > first[i]!.time)).toBe(true);
      await context.close();
    },
  );

  it('stars: one still layer draws what the three still layers drew', async () => {
    const { page, context } = await openWith('/', 'stored choice');
    await page.locator('[data-testid="level-card"]').first().waitFor();
    await page.evaluate(() => document.fonts.ready);
    // Only the background and the stars: the content would cover most of the tile.
    await page.addStyleTag({ content: 'header, main { visibility: hidden !important; }' });
    const layers = () =>
      page.evaluate(() => ['stars', 'stars2', 'stars3'].map((c) => getComputedStyle(document.querySelector(`.${c}`)!).display));
    expect(await layers()).toEqual(['block', 'none', 'none']);
    // Each look has a tile of its own: both in the page's memory before either is drawn.
    await page.evaluate(() =>
      Promise.all(
        ['/star-light.png', '/star.png'].map((src) => {
          const img = new Image();
          img.src = src;
          return img.decode();
        }),
      ),
    );
    const one = await page.screenshot({ type: 'png' });
    // Opaque itself: the opacity lies in its tile.
    expect(await page.evaluate(() => getComputedStyle(document.querySelector('.stars')!).opacity)).toBe('1');
    // The three layers as full effects draw them, held still.
    await page.addStyleTag({
      content: `.stars, .stars2, .stars3 { display: block !important; opacity: 0.1 !important; background-image: url('/star.png') !important; }`,
    });
    expect(await layers()).toEqual(['block', 'block', 'block']);
    const three = await page.screenshot({ type: 'png' });
    // Decoded by the browser itself: the largest difference of any channel of any pixel, and how
    // many pixels the stars light at all (a blank background would compare equal too).
    const diff = await page.evaluate(async ([a, b]) => {
      const pixels = async (png: string) => {
        const img = new Image();
        img.src = `data:image/png;base64,${png}`;
        await img.decode();
        const canvas = document.createElement('canvas');
        canvas.width = img.width;
        canvas.height = img.height;
        const g = canvas.getContext('2d')!;
        g.drawImage(img, 0, 0);
        return g.getImageData(0, 0, img.width, img.height).data;
      };
      const [x, y] = [await pixels(a!), await pixels(b!)];
      let max = 0;
      let lit = 0;
      for (let i = 0; i < x.length; i += 4) {
        for (let c = 0; c < 3; c++) max = Math.max(max, Math.abs(x[i + c]! - y[i + c]!));
        if (x[i]! + x[i + 1]! + x[i + 2]! > 200) lit++;
      }
      return { max, lit };
    }, [one.toString('base64'), three.toString('base64')]);
    expect(diff.lit).toBeGreaterThan(100);
    // Three blends round three times, one blend once, and the light tile's alpha once more: a few
    // levels apart at the stars' edges.
    expect(diff.max).toBeLessThanOrEqual(5);
    await context.close();
  });

  // Placed by the flow, a visually hidden element is laid out and redrawn whenever its container
  // is laid out again; WebKit joins a frame's redraws into one rectangle, so its one pixel above
  // the text stretched each lit key's redraw over half the window.
  it.each<[string, string, Record<string, string>?]>([
    ['level', '/level/1'],
    ['chapter', '/stories/the-tiger-king/1'],
    ['practice', '/practice', withStats],
  ])('the %s screen pins its text for screen readers to its container corner', async (_name, path, storage) => {
    const { page, context } = await openWith(path, 'software rendering', storage);
    await page.locator('[data-typing-text]').waitFor();
    const hidden = await page.evaluate(() =>
      [...document.querySelectorAll('body *')]
        .filter((el) => {
          const s = getComputedStyle(el);
          return s.position === 'absolute' && s.overflow === 'hidden' && el.getBoundingClientRect().width <= 1;
        })
        .map((el) => ({ text: el.textContent!.slice(0, 24), top: getComputedStyle(el).top, left: getComputedStyle(el).left })),
    );
    // The typing area's description and the text read whole, at least, on every typing screen.
    expect(hidden.length).toBeGreaterThanOrEqual(2);
    for (const h of hidden) expect(h).toEqual({ text: h.text, top: '0px', left: '0px' });
    await context.close();
  });

  // Without a GPU a scroll of the page redraws the whole window: full effects move the lines in
  // the box too, and keep their own look (the cursor blinks).
  it.each<[string, Record<string, string> | undefined, string, string]>([
    ['light effects', undefined, 'light', 'none'],
    ['full effects without a GPU', { effects: 'full' }, 'full', 'blink'],
  ])('%s: a new line moves the lines inside the typing box, not the page', async (_name, storage, effects, blink) => {
    const { page, context } = await openWith('/level/40', 'software rendering', storage);
    await page.locator('[data-typing-text]').waitFor();
    expect(
      await page.evaluate(() => [document.documentElement.dataset.effects, getComputedStyle(document.querySelector('[data-cursor]')!).animationName]),
    ).toEqual([effects, blink]);
    const text = levelByParam('40').sublevels[0]!.text;
    const where = () =>
      page.evaluate(() => {
        const clip = document.querySelector('[data-typing-clip]')!.getBoundingClientRect();
        const chars = [...document.querySelectorAll('[data-typing-text] > * > *')];
        const current = chars.findIndex((c) => c.hasAttribute('data-current'));
        const box = chars[current]!.getBoundingClientRect();
        const bar = document.querySelector('[data-cursor]')!.getBoundingClientRect();
        const lineHeight = chars[0]!.getBoundingClientRect().height;
        return {
          scroll: document.scrollingElement!.scrollTop,
          pageTall: document.scrollingElement!.scrollHeight > innerHeight,
          row: Math.round((box.top - clip.top) / lineHeight),
          inBox: box.top >= clip.top - 0.5 && box.bottom <= clip.bottom + 0.5,
          rows: Math.round(clip.height / lineHeight),
          // Within the pixel the painter's whole-pixel offsets allow.
          cursorOnIt: Math.abs(bar.left - box.left + 1) <= 1 && Math.abs(bar.top - box.top - 3.6) <= 1,
          line: Math.round((chars[current] as HTMLElement).offsetTop / lineHeight),
        };
      });
    const start = await where();
    expect(start).toMatchObject({ scroll: 0, pageTall: true, row: 0, inBox: true, rows: 4, cursorOnIt: true, line: 0 });
    // Key by key over five new lines: the current line comes to the second row of the box and
    // stays there, and the page does not move.
    const rowByLine = new Map<number, number>();
    for (let typed = 0; rowByLine.size < 5; typed++) {
      await page.keyboard.type(text[typed]!);
      const now = await where();
      expect(now).toMatchObject({ scroll: 0, inBox: true, cursorOnIt: true });
      if (now.line > 0) rowByLine.set(now.line, now.row);
    }
    expect([...rowByLine]).toEqual([[1, 1], [2, 1], [3, 1], [4, 1], [5, 1]]);
    await context.close();
  });
});

describe('effects control', () => {
  const control = (page: Page) => page.getByRole('button', { name: /^Effects: / });

  it('switches between full and light, and the choice outlasts a reload', async () => {
    const { page, context } = await openWith('/level/3', null);
    expect(await control(page).textContent()).toBe('Effects: Full');
    expect(await page.evaluate(() => document.documentElement.dataset.effects)).toBe('full');

    await control(page).click();
    expect(await control(page).textContent()).toBe('Effects: Light');
    expect(await page.evaluate(() => [document.documentElement.dataset.effects, localStorage.getItem('effects'), getComputedStyle(document.querySelector('.glass')!).backdropFilter])).toEqual(['light', 'light', 'none']);

    await page.reload();
    expect(await control(page).textContent()).toBe('Effects: Light');
    await control(page).click();
    expect(await page.evaluate(() => [document.documentElement.dataset.effects, localStorage.getItem('effects'), getComputedStyle(document.querySelector('.glass')!).backdropFilter])).toEqual(['full', 'full', 'blur(10px)']);
    await context.close();
  });

  it('a stored full choice wins over software rendering; progress values are not touched', async () => {
    const progress = JSON.stringify({ '3': { completed: false, currentSublevel: 1, completedSublevels: 1 } });
    const { page, context } = await openWith('/level/3', 'software rendering', { effects: 'full', typingProgress: progress });
    expect(await control(page).textContent()).toBe('Effects: Full');
    // While the text is on screen the glass keeps its tint without blurring the still backdrop
    // again on every frame; away from typing the blurs are back.
    const blurs = () =>
      page.evaluate(() =>
        [...document.querySelectorAll('*')].filter((el) => !['none', ''].includes(getComputedStyle(el).backdropFilter)).length,
      );
    expect(await page.evaluate(() => getComputedStyle(document.querySelector('.glass')!).backgroundColor)).toBe('rgba(30, 41, 59, 0.7)');
    await expect.poll(blurs).toBe(0);
    // What a key press changes takes its new look in one frame.
    expect(await page.evaluate(() => getComputedStyle(document.querySelector('[data-keyboard] [data-key], [data-key]')!).transitionDuration)).toBe('0s');
    await page.locator('header nav').getByRole('link', { name: 'Home', exact: true }).click();
    await page.locator('[data-testid="level-card"]').first().waitFor();
    await expect.poll(blurs).toBeGreaterThan(0);
    await page.goBack();
    await page.locator('[data-typing-text]').waitFor();
    await control(page).click();
    expect(await page.evaluate(() => localStorage.getItem('typingProgress'))).toBe(progress);
    await context.close();
  });
});
