import { afterAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { closeBrowser, open } from './harness';

afterAll(closeBrowser);

async function go(page: Page, path: string) {
  // Client-side navigation, as a link or a screen's own navigate() does.
  await page.evaluate((p) => {
    history.pushState({}, '', p);
    dispatchEvent(new PopStateEvent('popstate'));
  }, path);
}

// A screen loads its own script after the page: waited for as long as any other state.
const screen = (page: Page) => page.locator('[data-screen]').getAttribute('data-screen');

describe('route table', () => {
  it.each([
    ['/', 'HomeScreen'],
    ['/level/7/', 'LevelScreen'],
    ['/LEVEL/7', 'LevelScreen'],
    ['/STORIES', 'StoriesScreen'],
    ['/stories//', 'StoriesScreen'],
    ['/Stories/gemma', 'StoryScreen'],
    ['/stories/gemma/2/', 'ChapterScreen'],
  ])('a reload at %s shows %s', async (path, expected) => {
    const { page, context } = await open(path);
    expect(await screen(page)).toBe(expected);
    await context.close();
  });

  it.each(['/level', '/level/3/extra', '/nothing'])('%s leaves only the header and the background', async (path) => {
    const { page, context } = await open(path);
    await page.locator('header').waitFor();
    expect(await page.locator('main').innerHTML()).toBe('');
    expect(await page.locator('.stars-container').count()).toBe(1);
    await context.close();
  });

  it('keeps the screen on a change within one pattern and replaces it across patterns', async () => {
    const { page, context } = await open('/stories/gemma');
    const first = await page.locator('[data-screen=StoryScreen]').elementHandle();
    await page.evaluate((el) => ((el as unknown as { keep: number }).keep = 1), first);
    await go(page, '/stories/solar-snooks');
    await page.waitForFunction(() => document.location.pathname === '/stories/solar-snooks');
    const same = await page.locator('[data-screen=StoryScreen]').evaluate((el) => (el as unknown as { keep?: number }).keep);
    expect(same).toBe(1);
    await go(page, '/stories');
    await page.locator('[data-screen=StoriesScreen]').waitFor();
    await go(page, '/stories/gemma');
    const fresh = await page.locator('[data-screen=StoryScreen]').evaluate((el) => (el as unknown as { keep?: number }).keep);
    expect(fresh).toBeUndefined();
    await context.close();
  });

  it('a link to the path already shown adds no history entry', async () => {
    const { page, context } = await open('/');
    const before = await page.evaluate(() => history.length);
    await page.getByRole('link', { name: 'Home', exact: true }).click();
    await page.getByRole('link', { name: 'Stories', exact: true }).click();
    await page.waitForURL(/\/stories$/);
    const after = await page.evaluate(() => history.length);
    expect(after - before).toBe(1);
    await context.close();
  });
});

describe('header', () => {
  it.each([
    ['/', ['Home']],
    ['/stories', ['Stories']],
    ['/stories/', ['Stories']],
    ['/stories/gemma/3', ['Stories']],
    ['/level/4', []],
  ])('at %s the active entries are %j', async (path, expected) => {
    const { page, context } = await open(path);
    await page.locator('header nav').waitFor();
    const active = await page.locator('header nav a[aria-current=page]').allInnerTexts();
    expect(active.map((t) => t.trim())).toEqual(expected);
    await context.close();
  });

  it('turns scrolled past 10 px, not at 10', async () => {
    const { page, context } = await open('/');
    await page.evaluate(() => (document.body.style.minHeight = '3000px'));
    const header = page.locator('header');
    for (const [y, expected] of [
      [10, 'false'],
      [11, 'true'],
      [0, 'false'],
    ] as const) {
      await page.evaluate((top) => window.scrollTo(0, top), y);
      await expect.poll(() => header.getAttribute('data-scrolled')).toBe(expected);
    }
    await context.close();
  });

  it('keeps the Social dropdown open until its own button closes it', async () => {
    const { page, context } = await open('/');
    await page.getByRole('button', { name: 'Social' }).click();
    const menu = page.getByTestId('social-menu');
    await menu.waitFor();
    const popup = context.waitForEvent('page');
    await menu.getByRole('link').first().click();
    await (await popup).close();
    await page.getByRole('link', { name: 'Stories', exact: true }).click();
    await page.waitForURL(/\/stories$/);
    await page.mouse.click(600, 600);
    expect(await menu.isVisible()).toBe(true);
    await page.getByRole('button', { name: 'Social' }).click();
    await menu.waitFor({ state: 'detached' });
    await context.close();
  });

  it('switches between the wide navigation and the menu button at 768 px', async () => {
    for (const [width, navVisible] of [
      [767, false],
      [768, true],
    ] as const) {
      const { page, context } = await open('/', { width });
      await page.locator('header').waitFor();
      expect(await page.locator('header nav').isVisible()).toBe(navVisible);
      expect(await page.getByTestId('menu-button').isVisible()).toBe(!navVisible);
      await context.close();
    }
  });

  it('drawer locks scrolling and closes on navigation, on "Home" at "/" and on the backdrop', async () => {
    const { page, context } = await open('/', { width: 700 });
    const overflow = () => page.evaluate(() => document.body.style.overflow);
    const drawer = page.getByTestId('menu-drawer');
    const openDrawer = async () => {
      await page.getByTestId('menu-button').click();
      await drawer.waitFor();
      expect(await overflow()).toBe('hidden');
    };

    await openDrawer();
    await drawer.getByRole('link', { name: 'Stories' }).click();
    await page.waitForURL(/\/stories$/);
    await drawer.waitFor({ state: 'detached' });
    expect(await overflow()).toBe('');

    await go(page, '/');
    await openDrawer();
    await drawer.getByRole('link', { name: 'Home' }).click();
    await drawer.waitFor({ state: 'detached' });
    expect(new URL(page.url()).pathname).toBe('/');

    await openDrawer();
    await page.mouse.click(50, 400);
    await drawer.waitFor({ state: 'detached' });
    expect(new URL(page.url()).pathname).toBe('/');
    expect(await overflow()).toBe('');
    await context.close();
    // Three openings, three animated closings and two moves: more than a minute on a busy machine.
  }, 180_000);
});

describe('usage ping', () => {
  it('logs one failure with no network, however often the screen changes', async () => {
    const { page, context, console } = await open('/');
    await page.locator('header').waitFor();
    for (const p of ['/stories', '/level/2', '/']) await go(page, p);
    await page.waitForTimeout(500);
    expect(console.filter((l) => l.startsWith('VisitTally tracking error:'))).toHaveLength(1);
    await context.close();
  });
});

describe('theme', () => {
  it('ships every face with the application', async () => {
    const { page, context } = await open('/');
    const loaded = await page.evaluate(async () => {
      const families = ['Ubuntu', 'Tektur', 'Big Shoulders Stencil', 'Raleway', 'Prompt', 'Montserrat', 'Source Code Pro', 'Space Mono'];
      const out: Record<string, boolean> = {};
      for (const f of families) out[f] = (await document.fonts.load(`16px "${f}"`)).length > 0;
      return out;
    });
    expect(Object.values(loaded).every(Boolean), JSON.stringify(loaded)).toBe(true);
    await context.close();
  });

  it('draws medium and italic text in bundled faces of that weight and style, not in a stand-in', async () => {
    // [path, button that brings the element up, element, family, weight, style]
    const cases = [
      ['/', '', 'button:has-text("All Levels")', 'Raleway', '500', 'normal'],
      ['/', '', 'h2:has-text("Filter Levels")', 'Raleway', '500', 'normal'],
      ['/', '', '[data-level-id="1"] [data-testid=status]', 'Montserrat', '500', 'normal'],
      ['/', '', '[data-level-id="1"] :text("Start Level")', 'Montserrat', '500', 'normal'],
      ['/level/1', 'Show History', ':text("No keys pressed yet")', 'Ubuntu', '400', 'italic'],
    ] as const;
    const { page, context } = await open('/');
    let at = '/';
    for (const [path, button, selector, family, weight, style] of cases) {
      if (path !== at) await go(page, (at = path));
      if (button) await page.getByRole('button', { name: button }).click();
      const el = page.locator(selector).first();
      await el.waitFor({ timeout: 30_000 });
      const face = await el.evaluate(async (e) => {
        const css = getComputedStyle(e);
        const family = css.fontFamily.replace(/"/g, '');
        // The faces the browser matches for the element's own font, loaded with outside hosts cut
        // off: the nearest weight or a slanted upright face would stand in for a missing one.
        const used = await document.fonts.load(`${css.fontStyle} ${css.fontWeight} 16px "${family}"`, e.textContent ?? undefined);
        return { asked: [family, css.fontWeight, css.fontStyle], used: used.map((f) => [f.family.replace(/"/g, ''), f.weight, f.style, f.status]) };
      });
      expect({ selector, ...face }).toEqual({ selector, asked: [family, weight, style], used: [[family, weight, style, 'loaded']] });
    }
    await context.close();
  });

  it('blinks the cursor in steps, pulses to 0.6 over any opacity, and lets glass win over a border colour', async () => {
    const { page, context } = await open('/');
    await page.locator('header').waitFor();
    const r = await page.evaluate(() => {
      document.body.insertAdjacentHTML(
        'beforeend',
        '<span id="c" class="typing-cursor">|</span><div id="g" class="glass border border-gray-800 bg-gray-800">g</div><div id="p" class="animate-pulse" style="opacity: 0.3">p</div>',
      );
      const at = (id: string, t: number) => {
        const el = document.getElementById(id)!;
        const a = el.getAnimations()[0]!;
        a.pause();
        a.currentTime = t;
        return getComputedStyle(el).opacity;
      };
      const g = getComputedStyle(document.getElementById('g')!);
      return {
        cursor: [0, 499, 500, 999, 1000, 1499].map((t) => at('c', t)),
        pulse: [0, 1000].map((t) => at('p', t)),
        glassBorder: g.borderTopColor,
        glassBackground: g.backgroundColor,
      };
    });
    expect(r.cursor).toEqual(['1', '1', '0', '0', '1', '1']);
    expect(r.pulse).toEqual(['1', '0.6']);
    expect(r.glassBorder).toBe('rgba(255, 255, 255, 0.1)');
    expect(r.glassBackground).toBe('rgba(30, 41, 59, 0.7)');
    await context.close();
  });

  it('rests the stars while keys are pressed and lets them drift again afterwards', async () => {
    const { page, context } = await open('/');
    const states = () =>
      page.evaluate(() => ['stars', 'stars2', 'stars3'].map((c) => document.querySelector(`.${c}`)!.getAnimations()[0]!.playState));
    expect(await states()).toEqual(['running', 'running', 'running']);
    await page.keyboard.press('f');
    expect(await states()).toEqual(['paused', 'paused', 'paused']);
    await expect.poll(states, { timeout: 10_000 }).toEqual(['running', 'running', 'running']);
    await context.close();
  });

  it('draws the star layers above the background, below the content, drifting at 50, 67 and 100 px/s', async () => {
    const { page, context } = await open('/');
    const layers = await page.evaluate(() =>
      ['stars', 'stars2', 'stars3'].map((c) => {
        const el = document.querySelector(`.${c}`)!;
        const anim = el.getAnimations()[0]!;
        const seconds = Number(anim.effect!.getTiming().duration) / 1000;
        const end = new DOMMatrix(String((anim.effect as KeyframeEffect).getKeyframes().at(-1)!.transform));
        return {
          across: Math.round((-end.m41 / seconds) * 10) / 10,
          down: Math.round((end.m42 / seconds) * 10) / 10,
          // The loop must end on a whole number of 900 px tiles, or the restart would jump.
          seamless: end.m41 % 900 === 0 && end.m42 % 900 === 0,
          pointer: getComputedStyle(el).pointerEvents,
          z: getComputedStyle(el).zIndex,
        };
      }),
    );
    expect(layers).toEqual([
      { across: 50, down: 25, seamless: true, pointer: 'none', z: '-3' },
      { across: 66.7, down: 33.3, seamless: true, pointer: 'none', z: '-2' },
      { across: 100, down: 50, seamless: true, pointer: 'none', z: '-1' },
    ]);
    // Above the root container's gradient: the root isolates its stacking context.
    expect(await page.evaluate(() => getComputedStyle(document.querySelector('.stars-container')!.parentElement!).isolation)).toBe('isolate');
    await context.close();
  });
});
