import { afterAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { closeBrowser, open } from './harness';
import { keyForChar, layoutById } from '../layouts';

afterAll(closeBrowser);

const KEYBOARD = '[data-virtual-keyboard]';
const choice = (id: string, shape: string, emulate: boolean) => JSON.stringify({ id, shape, emulate });
const inProgress = (currentSublevel: number) => ({ completed: false, currentSublevel, completedSublevels: currentSublevel });

/** The shown text of the typing panel, as typed. */
const shownText = (page: Page) =>
  page.locator('[data-typing-text]').evaluate((el) => [...el.children].map((c) => c.textContent).join('').replace(/\u00a0/g, ' '));
const position = (page: Page) =>
  page.locator('[data-typing-text] [data-current]').evaluate((el) => [...el.closest('[data-typing-text]')!.querySelectorAll(':scope > * > *')].indexOf(el));
const litCaps = (page: Page) =>
  page.$$eval(`${KEYBOARD} [data-lit]`, (els) => els.map((e) => [(e as HTMLElement).dataset.code, e.textContent]));
const stored = (page: Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);

/** A trusted key press whose character and key position are set apart, as another system layout gives them. */
async function pressAs(page: Page, code: string, key: string) {
  const cdp = await page.context().newCDPSession(page);
  // A dead key types nothing by itself.
  const typed = key === 'Dead' ? {} : { text: key, unmodifiedText: key };
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', code, key, ...typed });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', code, key });
  await cdp.detach();
}

const US_STATS = JSON.stringify({ version: 1, layouts: { us: { base: {}, runs: [], days: { '2026-01-01': [3, 60000, 300, 40, 110, 290] } } } });
const US_PROGRESS = JSON.stringify({ '3': inProgress(2) });

describe('keyboard layouts', () => {
  it('Dvorak emulated: level 1 typed at the keys of F and J completes, lit at F labelled U, and only Dvorak\'s records change', async () => {
    const { page, context } = await open('/level/1', {
      storage: {
        keyboardLayout: choice('dvorak', 'ansi', true),
        typingProgress: US_PROGRESS,
        keyStats: US_STATS,
        layoutProgress: JSON.stringify({ dvorak: { '1': inProgress(4) } }),
      },
    });
    await page.waitForSelector(`${KEYBOARD}[data-keyboard-layout="dvorak"] [data-code="KeyF"]`);
    const text = await shownText(page);
    expect(new Set(text)).toEqual(new Set(['u', 'h', ' ']));
    const dvorak = layoutById('dvorak')!;
    for (const [i, ch] of [...text].entries()) {
      await page.keyboard.press(keyForChar(dvorak, ch)!.code);
      if (i === text.indexOf('u')) await expect.poll(() => litCaps(page)).toEqual([['KeyF', 'U']]);
    }
    await page.locator('[data-panel]').waitFor();
    expect(await page.locator('[data-panel] h2').textContent()).toBe('Level Complete!');
    expect(JSON.parse((await stored(page, 'layoutProgress'))!).dvorak['1']).toMatchObject({ completed: true, currentSublevel: 4 });
    await expect.poll(async () => JSON.parse((await stored(page, 'keyStats'))!).layouts.dvorak?.runs.length).toBe(1);
    const stats = JSON.parse((await stored(page, 'keyStats'))!);
    expect(Object.keys(stats.layouts.dvorak.runs[0][6]).sort()).toEqual([' ', 'h', 'u']);
    expect(JSON.stringify(stats.layouts.us)).toBe(JSON.stringify(JSON.parse(US_STATS).layouts.us));
    expect(await stored(page, 'typingProgress')).toBe(US_PROGRESS);
    await context.close();
    // A whole sublevel of real key presses: each a round trip to the browser, slow on a busy machine.
  }, 240_000);

  it('German trusted: z at the key of Y is z; with US chosen the same keys raise the offer to switch', async () => {
    const german = await open('/level/8', {
      storage: { keyboardLayout: choice('de', 'iso', false), layoutProgress: JSON.stringify({ de: { '8': inProgress(1) } }) },
    });
    let page = german.page;
    await page.waitForSelector(`${KEYBOARD}[data-keyboard-layout="de"]`);
    expect((await shownText(page)).slice(0, 2)).toBe('tz');
    await pressAs(page, 'KeyT', 't');
    await pressAs(page, 'KeyY', 'z');
    await expect.poll(() => position(page)).toBe(2);
    expect(await page.locator('[data-stat="Accuracy"]').textContent()).toContain('100%');
    await expect.poll(() => litCaps(page)).toEqual([['KeyY', 'Z']]);
    expect(await page.locator('[data-layout-offer]').count()).toBe(0);
    await german.context.close();

    const us = await open('/level/1');
    page = us.page;
    await page.waitForSelector(`${KEYBOARD}[data-keyboard-layout="us"]`);
    for (const [code, key] of [['KeyY', 'z'], ['KeyZ', 'y'], ['Semicolon', 'ö'], ['Quote', 'ä']]) await pressAs(page, code!, key!);
    const offer = page.locator('[data-layout-offer]');
    await offer.waitFor();
    await offer.getByRole('button', { name: 'Switch to German QWERTZ' }).click();
    await expect.poll(() => stored(page, 'keyboardLayout')).toBe(choice('de', 'iso', false));
    await page.waitForSelector(`${KEYBOARD}[data-keyboard-layout="de"][data-shape="iso"]`);
    expect(await offer.count()).toBe(0);
    await us.context.close();
    // Two pages and a dozen presses, each its own round trip.
  }, 180_000);

  it('ISO: the extra key and the tall Enter are drawn, and the extra key lights', async () => {
    const { page, context } = await open('/level/1', { storage: { keyboardLayout: choice('uk', 'iso', false), effects: 'light' } });
    const extra = page.locator(`${KEYBOARD} [data-code="IntlBackslash"]`);
    await extra.waitFor();
    const height = (code: string) => page.locator(`${KEYBOARD} [data-code="${code}"]`).evaluate((e) => (e as HTMLElement).offsetHeight);
    expect(await height('Enter')).toBe(2 * (await height('KeyA')) + 6);
    await pressAs(page, 'IntlBackslash', '\\');
    await expect.poll(() => litCaps(page)).toEqual([['IntlBackslash', '\\|']]);
    await page.locator(KEYBOARD).screenshot({ path: '/tmp/clavora-iso-lit.png' });
    await context.close();
  }, 120_000);

  it('the chooser: Detect picks the layout from the keys pressed, and the choice is kept', async () => {
    const { page, context } = await open('/level/1');
    await page.locator(KEYBOARD).getByRole('button', { name: 'Layout: US QWERTY' }).click();
    const dialog = page.getByRole('dialog', { name: 'Keyboard layout' });
    await dialog.getByRole('button', { name: 'Detect' }).click();
    const de = layoutById('de')!;
    // Press whatever key is highlighted, as a German keyboard types it.
    for (let i = 0; i < 10 && (await dialog.locator('[data-probe="true"]').count()) > 0; i++) {
      const code = await dialog.locator('[data-probe="true"]').getAttribute('data-code-probe');
      await pressAs(page, code!, de.keys[code!]!.base);
    }
    await expect.poll(() => dialog.getByRole('status').textContent()).toContain('German QWERTZ');
    expect(await dialog.getByRole('radio', { name: 'German QWERTZ' }).isChecked()).toBe(true);
    expect(await dialog.getByRole('radio', { name: /^ISO/ }).isChecked()).toBe(true);
    await dialog.getByRole('button', { name: 'Use German QWERTZ' }).click();
    await expect.poll(() => stored(page, 'keyboardLayout')).toBe(choice('de', 'iso', false));
    // the keys pressed in the dialog never reached the typing text
    expect(await position(page)).toBe(0);
    await context.close();
  }, 180_000);

  it.each([
    // A Portuguese or Swiss keyboard: a dead key where none of the layouts offered has one.
    ['the key asked for is dead on no layout offered: Detect says so and the choice is the typist\'s', null, 'matches none of the layouts here', 'US QWERTY'],
    ['a dead key left of Backspace: German', 'Equal', 'German QWERTZ', 'German QWERTZ'],
  ])('Detect and a dead key: %s', async (_what, code, says, chosen) => {
    const { page, context } = await open('/level/1');
    await page.locator(KEYBOARD).getByRole('button', { name: 'Layout: US QWERTY' }).click();
    const dialog = page.getByRole('dialog', { name: 'Keyboard layout' });
    await dialog.getByRole('button', { name: 'Detect' }).click();
    const asked = await dialog.locator('[data-probe="true"]').getAttribute('data-code-probe');
    await pressAs(page, code ?? asked!, 'Dead');
    await expect.poll(() => dialog.getByRole('status').textContent()).toContain(says);
    // Nothing more is asked for, the layouts stay open to a choice by hand.
    expect(await dialog.locator('[data-probe="true"]').count()).toBe(0);
    expect(await dialog.getByRole('radio', { name: chosen }).isChecked()).toBe(true);
    await dialog.getByRole('radio', { name: 'Spanish' }).check();
    await dialog.getByRole('button', { name: 'Use Spanish' }).click();
    await expect.poll(() => stored(page, 'keyboardLayout')).toBe(choice('es', 'iso', false));
    expect(await position(page)).toBe(0);
    await context.close();
  }, 180_000);
});
