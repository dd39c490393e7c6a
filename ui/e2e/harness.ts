import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { inject } from 'vitest';

// Debian's Chromium only; a downloaded browser is never used.
const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';

let browser: Browser | undefined;

export async function launch(): Promise<Browser> {
  browser ??= await chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--no-first-run',
      '--disable-sync',
      '--disable-quic',
      '--autoplay-policy=no-user-gesture-required',
    ],
  });
  return browser;
}

export async function closeBrowser(): Promise<void> {
  await browser?.close();
  browser = undefined;
}

export function baseUrl(): string {
  return inject('baseUrl');
}

export interface OpenOptions {
  width?: number;
  height?: number;
  /** localStorage entries written before the page's own script runs. */
  storage?: Record<string, string>;
  /** Let requests leave the machine's loopback server (they fail here anyway). Off by default. */
  allowOutside?: boolean;
  /** A script run before the page's own, in every page of the context. */
  init?: string;
  /** Put the page's clock (Date, performance, timers) in the test's hands: `page.clock`. */
  clock?: boolean;
}

export interface Opened {
  context: BrowserContext;
  page: Page;
  console: string[];
}

/** A fresh context (empty storage) at the given path of the served interface. */
export async function open(path: string, opts: OpenOptions = {}): Promise<Opened> {
  const b = await launch();
  const context = await b.newContext({ viewport: { width: opts.width ?? 1200, height: opts.height ?? 800 } });
  // A page of fonts, pictures and a large script can take more than the default half minute to
  // load when every core is busy.
  context.setDefaultNavigationTimeout(120_000);
  const base = baseUrl();
  if (!opts.allowOutside) {
    // Outside hosts (the visit counter) are cut off, as with no network.
    await context.route(
      (url) => !url.toString().startsWith(base),
      (route) => route.abort('internetdisconnected'),
    );
  }
  if (opts.storage) {
    await context.addInitScript((entries: Record<string, string>) => {
      if (sessionStorage.getItem('__seeded')) return;
      sessionStorage.setItem('__seeded', '1');
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    }, opts.storage);
  }
  if (opts.init) await context.addInitScript(opts.init);
  if (opts.clock) await context.clock.install();
  const page = await context.newPage();
  const console: string[] = [];
  page.on('console', (m) => console.push(m.text()));
  await page.goto(new URL(path.replace(/^\//, ''), base).toString());
  return { context, page, console };
}

/**
 * Types a text as key events dispatched in the page, all but the last character, and the last as a
 * real key press. The typing engine reads only the window's key events and their key values, so
 * the outcome is the same as typing each key; a real press is a round trip to the browser that
 * takes most of a second on a busy two-core machine, and a sublevel runs to hundreds of keys.
 * Tests of the typing itself (timing, focus, what a real key does) press real keys instead.
 */
export async function typeInPage(page: Page, text: string): Promise<void> {
  await page.evaluate((keys) => {
    for (const key of keys) {
      dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
      dispatchEvent(new KeyboardEvent('keyup', { key, bubbles: true }));
    }
  }, text.slice(0, -1));
  await page.keyboard.type(text.slice(-1));
}
