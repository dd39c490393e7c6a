import type { Page } from 'playwright-core';
import { afterAll, describe, expect, it } from 'vitest';
import { closeBrowser, open } from './harness';

afterAll(closeBrowser);

const KEYBOARD = '[data-virtual-keyboard]';

/** Retries `read` until it gives `expected` (animations and sound loading settle on their own). */
async function eventually<T>(read: () => Promise<T>, expected: T, waitMs = 5000): Promise<void> {
  const until = Date.now() + waitMs;
  let last = await read();
  while (JSON.stringify(last) !== JSON.stringify(expected) && Date.now() < until) {
    await new Promise((r) => setTimeout(r, 50));
    last = await read();
  }
  expect(last).toEqual(expected);
}

const litKeys = (page: Page) =>
  page.$$eval(`${KEYBOARD} [data-lit]`, (els) => els.map((e) => (e as HTMLElement).dataset.key));

const recentChips = (page: Page) =>
  page.$$eval(`${KEYBOARD} [data-recent-key]`, (els) => els.map((e) => e.textContent));

async function openLevel(width = 1200, effects: 'full' | 'light' = 'full') {
  const opened = await open('/level/7', { width, height: 800, storage: { effects } });
  await opened.page.waitForSelector(`${KEYBOARD} [data-key="q"]`);
  return opened;
}

// Full effects light the keys through React, light effects through a painter of their own: the
// presses, the list and the clicks are tested both ways.
const BOTH_EFFECTS = [['full'], ['light']] as const;

describe('on-screen keyboard on the level screen', () => {
  it.each(BOTH_EFFECTS)('lights the last key pressed, both Shift caps for Shift, and nothing for Control (%s effects)', async (effects) => {
    const { page, context } = await openLevel(1200, effects);
    await eventually(() => litKeys(page), []);

    await page.keyboard.down('f');
    await eventually(() => litKeys(page), ['f']);
    await page.keyboard.up('f');
    await page.keyboard.down('j');
    await eventually(() => litKeys(page), ['j']);
    // released, the last key stays lit until another one is pressed
    await page.keyboard.up('j');
    await eventually(() => litKeys(page), ['j']);

    await page.keyboard.down('Shift');
    await eventually(() => litKeys(page), ['shift', 'shift']);
    await page.keyboard.up('Shift');

    // Control has no cap: the previously lit keys go dark all the same
    await page.keyboard.down('Control');
    await eventually(() => litKeys(page), []);
    await page.keyboard.up('Control');

    // the physical key lights: Shift+1 lights the 1 key, a capital letter its letter
    await page.keyboard.press('Shift+Digit1');
    await eventually(() => litKeys(page), ['1']);
    await page.keyboard.press('Shift+KeyD');
    await eventually(() => litKeys(page), ['d']);
    await context.close();
  });

  it.each(BOTH_EFFECTS)('lists the ten newest keys, newest first, with Space as ␣, also those pressed while it was hidden (%s effects)', async (effects) => {
    const { page, context } = await openLevel(1200, effects);
    const history = page.locator(KEYBOARD).getByRole('button', { name: 'Show History' });
    await history.click();
    await page.locator(KEYBOARD).getByText('No keys pressed yet').waitFor();

    for (const key of ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'Space', 'Backspace']) await page.keyboard.press(key);
    await eventually(() => recentChips(page), ['backspace', '␣', 'i', 'h', 'g', 'f', 'e', 'd', 'c', 'b']);

    await page.locator(KEYBOARD).getByRole('button', { name: 'Hide History' }).click();
    await eventually(() => recentChips(page), []);
    await page.keyboard.press('x');
    await page.locator(KEYBOARD).getByRole('button', { name: 'Show History' }).click();
    await eventually(() => recentChips(page), ['x', 'backspace', '␣', 'i', 'h', 'g', 'f', 'e', 'd', 'c']);
    await context.close();
  });

  it.each(BOTH_EFFECTS)('clicks once per new key press, not for the repeats of a held key (%s effects)', async (effects) => {
    const { page, context, console } = await openLevel(1200, effects);
    // Note the length of every sound buffer started, to tell the click from the wrong-key sound.
    await page.evaluate(() => {
      const w = window as unknown as { started: number[] };
      w.started = [];
      const start = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function (this: AudioBufferSourceNode, ...args: [number?, number?, number?]) {
        w.started.push(this.buffer?.duration ?? -1);
        return start.apply(this, args);
      };
    });
    const clicks = () =>
      page.evaluate(() => (window as unknown as { started: number[] }).started.filter((d) => d > 0 && d < 0.1).length);

    await page.keyboard.press('f');
    await eventually(clicks, 1);
    await page.keyboard.press('f');
    await eventually(clicks, 2);

    // a held key: repeated key-downs, one release
    await page.keyboard.down('k');
    await page.keyboard.down('k');
    await page.keyboard.down('k');
    await page.keyboard.up('k');
    await page.keyboard.press('l');
    await eventually(clicks, 4);
    expect(console.filter((line) => line.startsWith('Audio play error:'))).toEqual([]);
    await context.close();
  });

  it('cycles the themes back to Default, recolouring the lit key', async () => {
    const { page, context } = await openLevel();
    await page.keyboard.press('g');
    const themeButton = page.locator(KEYBOARD).getByRole('button', { name: /^Theme: / });
    // The lit cap's settled background (its colour change is a transition).
    const litBackground = () =>
      page.$eval(`${KEYBOARD} [data-lit]`, async (e) => {
        await Promise.all(e.getAnimations().map((a) => a.finished));
        return getComputedStyle(e).backgroundColor;
      });

    const seen: { text: string | null; background: string }[] = [];
    for (let i = 0; i < 4; i++) {
      if (i > 0) await themeButton.click();
      seen.push({ text: await themeButton.textContent(), background: await litBackground() });
    }
    expect(seen.map((s) => s.text)).toEqual(['Theme: Default', 'Theme: Neon', 'Theme: Minimal', 'Theme: Default']);
    const [defaultLook, neon, minimal, defaultAgain] = seen.map((s) => s.background);
    expect(new Set([defaultLook, neon, minimal]).size).toBe(3);
    expect(defaultAgain).toBe(defaultLook);
    await context.close();
  });

  it.each([
    [700, 'compact', false, { q: 40, shift: 64, ' ': 160 }],
    [1200, 'full', true, { q: 48, shift: 80, ' ': 256 }],
  ] as const)('at %i px wide shows the %s layout (layout button shown: %s) with its key sizes', async (width, layout, button, sizes) => {
    const { page, context } = await openLevel(width);
    const kb = page.locator(KEYBOARD);
    expect(await kb.getAttribute('data-layout')).toBe(layout);
    expect(await kb.getByRole('button', { name: /Layout$/ }).count()).toBe(button ? 1 : 0);
    await kb.getByRole('button', { name: 'Theme: Default' }).waitFor();
    await kb.getByRole('button', { name: 'Show History' }).waitFor();
    const measured = await page.$$eval(`${KEYBOARD} [data-key]`, (els) => {
      const out: Record<string, [number, number]> = {};
      for (const e of els as HTMLElement[]) out[e.dataset.key!] ??= [e.offsetWidth, e.offsetHeight];
      return out;
    });
    for (const [key, w] of Object.entries(sizes)) expect(measured[key]).toEqual([w, width < 768 ? 40 : 48]);
    await context.close();
  });

  it('switches to compact when narrowed and keeps it when widened again, the button coming back', async () => {
    const { page, context } = await openLevel(1200);
    const kb = page.locator(KEYBOARD);
    const layoutButton = kb.getByRole('button', { name: /Layout$/ });
    await kb.getByRole('button', { name: 'Compact Layout' }).click();
    await eventually(() => kb.getAttribute('data-layout'), 'compact');
    await kb.getByRole('button', { name: 'Full Layout' }).click();
    await eventually(() => kb.getAttribute('data-layout'), 'full');

    await page.setViewportSize({ width: 700, height: 800 });
    await eventually(async () => [await kb.getAttribute('data-layout'), await layoutButton.count()], ['compact', 0]);

    await page.setViewportSize({ width: 1000, height: 800 });
    await eventually(async () => [await kb.getAttribute('data-layout'), await layoutButton.textContent()], ['compact', 'Full Layout']);
    await context.close();
  });
});
