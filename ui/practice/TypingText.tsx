import { memo, useEffect, useLayoutEffect, useMemo, useRef } from 'react';
import { TypingRun, type RunSnapshot, type TypedChar } from './logic/engine';
import type { RunFeed } from './runFeed';
import { softwareRendering, useEffectsMode } from './effectsMode';
import './TypingText.css';

export interface TypingTextProps {
  text: string;
  currentPosition: number;
  typedChars: readonly TypedChar[];
  wrongKeyPress: boolean;
  /** The live run: key presses are drawn from it without re-rendering the text. */
  feed?: RunFeed;
}

// React lays the characters out once per text, each word (with the spaces after it) in a box of its
// own: boxes of single characters would give a line break between any two of them, words split
// included. A word box breaks inside only when the word is wider than a whole line. The
// characters' states are classes that the painter below sets itself: a key press changes the classes of the characters it moved over, moves the cursor
// overlay by a transform and sets the progress line's width. Nothing is laid out again and the
// work per key is the same however long the text is.

const STATE_CLASS = {
  pending: 'inline-block text-gray-500',
  correct: 'inline-block text-green-400',
  wrong: 'inline-block text-red-400',
  // Only the colour: a change of weight would lay the whole text out again on every key. The
  // cursor bar and the line under the character mark it by shape.
  current: 'inline-block text-white',
} as const;

const INDIGO_500 = '#6366f1';
const RED_500 = '#ef4444';
const FLASH = { duration: 300 } as const;

function glyph(ch: string): string {
  // A no-break space keeps its width inside its own box.
  return ch === ' ' ? '\u00a0' : ch;
}

/**
 * The text cut into words, each with the spaces after it, as [from, to) offsets: a line may end
 * after a space and nowhere else. Offsets count UTF-16 units, as the engine's positions do.
 */
export function wordsOf(text: string): [number, number][] {
  const out: [number, number][] = [];
  const re = /[^ ]* */g;
  for (let m = re.exec(text); m !== null && m[0] !== ''; m = re.exec(text)) out.push([m.index, m.index + m[0].length]);
  return out;
}

/** What the painter draws from: the props, or the feed's latest snapshot. */
type Shown = Pick<RunSnapshot, 'text' | 'currentPosition' | 'typedChars' | 'wrongKeyPress'>;

/**
 * Whether centring `el` would move the page: it is off centre and the page can scroll that way.
 * The centre is that of the part below the page's scroll padding (the sticky header), where
 * scrolling into view centres it.
 */
function needsScroll(el: HTMLElement): boolean {
  const r = el.getBoundingClientRect();
  if (r.left < 0 || r.right > window.innerWidth) return true;
  const page = document.scrollingElement ?? document.documentElement;
  const top = parseFloat(document.documentElement.style.scrollPaddingTop) || 0;
  const off = (r.top + r.bottom) / 2 - (top + window.innerHeight) / 2;
  if (Math.abs(off) < 1) return false;
  return off < 0 ? page.scrollTop > 0 : page.scrollTop + window.innerHeight < page.scrollHeight - 1;
}

interface Parts {
  /** The clipped box the lines move in (see `clipsLines`); the page stays where it is. */
  clip: HTMLElement;
  /** The lines with the cursor overlay: what moves at a new line in a clipped box. */
  lines: HTMLElement;
  /** The words, each holding its characters' boxes. */
  text: HTMLElement;
  overlay: HTMLElement;
  cursor: HTMLElement;
  underline: HTMLElement;
  cover: HTMLElement;
  progress: HTMLElement;
}

interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** Character boxes with the top of each line, in the lines' own coordinates. */
interface Measured {
  boxes: Box[];
  /** Per character, its line's index. */
  lineOf: Int32Array;
  lineTops: number[];
}

/**
 * In a clipped box the current line stays on this row (from 0) once the text is past it: the line
 * before it stays readable above, the lines after it below.
 */
export const CURRENT_ROW = 1;

/**
 * Whether the text shows a few lines in a clipped box and moves them there at a new line, rather
 * than standing whole on the page and scrolling the page. Light effects do; so do full effects
 * without a GPU, where a scroll of the page redraws the whole window in software (some 50 ms at
 * 1200x800, whatever the page shows) and the keys typed meanwhile wait behind it; moving the lines
 * redraws only the box.
 */
export function clipsLines(light: boolean, software: boolean): boolean {
  return light || software;
}

// While any typing text is on screen the root carries `data-run-open`: without a GPU the endless
// decorations rest then (see motions.css), so that the first keys do not wait behind frames that
// redo the glass blurs over moving stars. Counted, as two texts can overlap in a transition.
let openRuns = 0;
function markRunOpen(): () => void {
  if (openRuns++ === 0) document.documentElement.setAttribute('data-run-open', '');
  return () => {
    if (--openRuns === 0) document.documentElement.removeAttribute('data-run-open');
  };
}

/** The characters' boxes of a text laid out by TypingText, in order: the children of its words. */
function charBoxes(text: HTMLElement): HTMLElement[] {
  const out: HTMLElement[] = [];
  for (const word of text.children) for (const ch of word.children) out.push(ch as HTMLElement);
  return out;
}

/** Draws a run's state onto the laid-out characters and remembers what it drew. */
class Painter {
  private text = '';
  /** The characters' boxes in text order, gathered from the words once per drawing of the whole. */
  private chars: HTMLElement[] = [];
  private position = -1;
  private flash = false;
  private light = false;
  private clipped = false;
  private measured: Measured | null = null;
  private lastY = Number.NaN;
  private scrollFrame = 0;
  private shift = 0;
  private blink: Animation[] | null = null;
  /** Whether the clipped box is wholly in the window; kept by an observer, never read from layout. */
  private clipInView = true;

  constructor(private readonly parts: Parts) {}

  setEffects(light: boolean, clipped: boolean) {
    this.light = light;
    this.clipped = clipped;
    this.blink = null;
    this.drawFlashState();
    this.lastY = Number.NaN;
    if (!clipped) this.setShift(0);
    if (this.position >= 0) this.placeOverlay();
  }

  setClipInView(inView: boolean) {
    this.clipInView = inView;
  }

  /** Everything, as after a new text, a reset or a restart. */
  full(s: Shown) {
    this.text = s.text;
    this.measured = null;
    this.lastY = Number.NaN;
    const chars = (this.chars = charBoxes(this.parts.text));
    for (let k = 0; k < chars.length; k++) this.drawChar(chars[k]!, k, s);
    this.position = s.currentPosition;
    this.flash = false;
    this.afterMove(s);
    this.setFlash(s.wrongKeyPress, false);
  }

  /** Only what changed since the last drawing. */
  update(s: Shown) {
    if (s.text !== this.text) return; // the screen re-renders for a new text and draws it whole
    if (s.currentPosition !== this.position) {
      const chars = this.chars;
      const from = Math.min(this.position, s.currentPosition);
      const to = Math.min(Math.max(this.position, s.currentPosition), chars.length - 1);
      for (let k = Math.max(from, 0); k <= to; k++) this.drawChar(chars[k]!, k, s);
      this.position = s.currentPosition;
      this.afterMove(s);
    }
    this.setFlash(s.wrongKeyPress, true);
  }

  /**
   * Types the text through a scratch run and draws every key, then draws `s` again, all in one
   * task, so nothing of it reaches the screen. The first real key then finds the engine's and the
   * painter's code compiled and the boxes measured. Only correct keys: a wrong one would start
   * the flash's animations.
   */
  rehearse(s: Shown) {
    if (s.text !== this.text) return;
    this.measure(); // before any change, so that no layout is read in between
    const run = new TypingRun(s.text);
    for (let k = 0; k + 1 < s.text.length; k++) {
      run.keyDown(s.text[k]!, k * 100);
      run.keyUp();
      this.update(run.snapshot());
    }
    this.full(s);
  }

  /** The characters moved (a new width, faces loaded): measure again at the next need. */
  remeasure() {
    this.measured = null;
    this.lastY = Number.NaN;
    this.placeOverlay();
  }

  dispose() {
    cancelAnimationFrame(this.scrollFrame);
  }

  private drawChar(el: HTMLElement, k: number, s: Shown) {
    const state = k === s.currentPosition ? 'current' : k > s.currentPosition ? 'pending' : s.typedChars[k]?.correct ? 'correct' : 'wrong';
    const cls = STATE_CLASS[state];
    if (el.className !== cls) el.className = cls;
    if (state === 'current') el.setAttribute('data-current', '');
    else if (el.hasAttribute('data-current')) el.removeAttribute('data-current');
  }

  private afterMove(s: Shown) {
    const { progress } = this.parts;
    progress.style.width = `${s.text.length === 0 ? 0 : (s.currentPosition / s.text.length) * 100}%`;
    this.placeOverlay();
  }

  /** Character boxes relative to the lines, read in one layout and kept until they move. */
  private measure(): Measured {
    if (!this.measured) {
      const chars = this.chars;
      const boxes: Box[] = [];
      const lineOf = new Int32Array(chars.length);
      const lineTops: number[] = [];
      for (let k = 0; k < chars.length; k++) {
        const el = chars[k]!;
        const box = { x: el.offsetLeft, y: el.offsetTop, w: el.offsetWidth, h: el.offsetHeight };
        boxes.push(box);
        // A new line starts where a box sits lower than half a line below the last line's top.
        const last = lineTops[lineTops.length - 1];
        if (last === undefined || box.y > last + box.h / 2) lineTops.push(box.y);
        lineOf[k] = lineTops.length - 1;
      }
      this.measured = { boxes, lineOf, lineTops };
    }
    return this.measured;
  }

  private placeOverlay() {
    const { overlay, cursor } = this.parts;
    const m = this.position < this.text.length ? this.measure() : undefined;
    const box = m?.boxes[this.position];
    if (!box) {
      overlay.style.visibility = 'hidden';
      return;
    }
    const s = overlay.style;
    s.visibility = '';
    const width = `${box.w}px`;
    const height = `${box.h}px`;
    if (s.width !== width) s.width = width;
    if (s.height !== height) s.height = height;
    s.transform = `translate(${box.x}px, ${box.y}px)`;
    // The blink starts over wherever the cursor lands, so it shows at once (light effects: no blink).
    if (!this.light) for (const a of this.blinkAnimations(cursor)) a.currentTime = 0;
    if (box.y !== this.lastY) {
      this.lastY = box.y;
      if (this.clipped) {
        // The lines move inside their clipped box; the page and everything else on it stay put.
        const line = m!.lineOf[this.position]!;
        const tops = m!.lineTops;
        this.setShift(line > CURRENT_ROW ? tops[line - CURRENT_ROW]! - tops[0]! : 0);
        if (!this.clipInView) this.scrollToCurrent();
      } else {
        this.scrollToCurrent();
      }
    }
  }

  // Asking an element for its animations brings its style up to date, which after this key's
  // class changes would mean a style pass per key; the blink is the same animation for as long
  // as the effects mode stays, so it is asked for once.
  private blinkAnimations(cursor: HTMLElement): readonly Animation[] {
    this.blink ??= cursor.getAnimations().filter((a) => (a as CSSAnimation).animationName !== undefined);
    return this.blink;
  }

  private setShift(shift: number) {
    if (shift === this.shift) return;
    this.shift = shift;
    this.parts.lines.style.transform = shift === 0 ? '' : `translateY(${-shift}px)`;
  }

  // Keep the character to type next in view: centred vertically, the least move sideways. Only a
  // new line can need it. Done in the next frame, when layout is due anyway; keys faster than
  // frames only scroll for the last of them. A clipped box is only brought back into view when it
  // has been scrolled out of it, at once.
  private scrollToCurrent() {
    cancelAnimationFrame(this.scrollFrame);
    this.scrollFrame = requestAnimationFrame(() => {
      if (this.clipped) {
        this.parts.clip.scrollIntoView({ behavior: 'instant', block: 'nearest', inline: 'nearest' });
        return;
      }
      const el = this.chars[this.position];
      if (!el || !needsScroll(el)) return;
      try {
        el.scrollIntoView({ behavior: 'smooth', block: 'center', inline: 'nearest' });
      } catch {
        el.scrollIntoView();
      }
    });
  }

  // The wrong-key flash: started when it turns on and left to run out; clearing it stops nothing.
  // Light effects show the red state for as long as the flash is on instead of animating it.
  private setFlash(on: boolean, animate: boolean) {
    if (on === this.flash) return;
    this.flash = on;
    if (on && animate && !this.light) {
      const { cursor, underline, cover } = this.parts;
      cursor.animate([{ transform: 'translateX(-2px)' }, { transform: 'translateX(2px)' }, { transform: 'translateX(-2px)' }, { transform: 'translateX(2px)' }, { transform: 'translateX(0)' }], FLASH);
      const colours = [{ backgroundColor: INDIGO_500 }, { backgroundColor: RED_500 }, { backgroundColor: INDIGO_500 }];
      cursor.animate(colours, FLASH);
      underline.animate(colours, FLASH);
      cover.animate([{ opacity: 0 }, { opacity: 1 }, { opacity: 0 }], FLASH);
    }
    this.drawFlashState();
  }

  private drawFlashState() {
    const red = this.light && this.flash;
    const { cursor, underline, cover, overlay } = this.parts;
    // A wider cursor and a heavier line while the flash is on: not told by colour alone.
    overlay.toggleAttribute('data-wrong', this.flash);
    cursor.classList.toggle('bg-red-500', red);
    cursor.classList.toggle('bg-indigo-500', !red);
    underline.classList.toggle('bg-red-500', red);
    underline.classList.toggle('bg-indigo-500', !red);
    cover.classList.toggle('opacity-0', !red);
  }
}

/** The run's text with each character coloured by its state, the cursor and the progress line. */
export const TypingText = memo(function TypingText({ text, currentPosition, typedChars, wrongKeyPress, feed }: TypingTextProps) {
  const light = useEffectsMode() === 'light';
  const clipped = clipsLines(light, softwareRendering());
  const clip = useRef<HTMLDivElement>(null);
  const lines = useRef<HTMLDivElement>(null);
  const textBox = useRef<HTMLDivElement>(null);
  const overlay = useRef<HTMLDivElement>(null);
  const cursor = useRef<HTMLSpanElement>(null);
  const underline = useRef<HTMLSpanElement>(null);
  const cover = useRef<HTMLSpanElement>(null);
  const progress = useRef<HTMLDivElement>(null);
  const painter = useRef<Painter | null>(null);

  // One box per character, with no state of its own: the painter owns the classes. The words' boxes
  // are the line's only break points.
  const words = useMemo(
    () =>
      wordsOf(text).map(([from, to]) => (
        <span key={from} className="inline-block">
          {text.slice(from, to).split('').map((ch, i) => (
            <span key={from + i}>{glyph(ch)}</span>
          ))}
        </span>
      )),
    [text],
  );

  useLayoutEffect(() => {
    painter.current = new Painter({
      clip: clip.current!,
      lines: lines.current!,
      text: textBox.current!,
      overlay: overlay.current!,
      cursor: cursor.current!,
      underline: underline.current!,
      cover: cover.current!,
      progress: progress.current!,
    });
    const p = painter.current;
    // The characters move when the window's width or the faces change, never on a key press.
    const watch = new ResizeObserver(() => p.remeasure());
    watch.observe(textBox.current!);
    const fonts = document.fonts;
    const onFonts = () => p.remeasure();
    fonts?.addEventListener?.('loadingdone', onFonts);
    // Whether the clipped box is wholly on screen, so that a new line never needs to read layout.
    const seen =
      typeof IntersectionObserver === 'undefined'
        ? null
        : new IntersectionObserver((entries) => {
            for (const e of entries) p.setClipInView(e.intersectionRatio >= 0.99);
          }, { threshold: [0.99, 1] });
    seen?.observe(clip.current!);
    return () => {
      seen?.disconnect();
      watch.disconnect();
      fonts?.removeEventListener?.('loadingdone', onFonts);
      p.dispose();
      painter.current = null;
    };
  }, []);

  useLayoutEffect(() => painter.current?.setEffects(light, clipped), [light, clipped]);
  useLayoutEffect(markRunOpen, []);

  // What the screen hands over is drawn whole; the feed then adds each key press.
  useLayoutEffect(() => {
    painter.current?.full(feed && feed.get().text === text ? feed.get() : { text, currentPosition, typedChars, wrongKeyPress });
  }, [text, currentPosition, typedChars, wrongKeyPress, feed]);
  useEffect(() => {
    if (!feed) return;
    return feed.subscribe(() => painter.current?.update(feed.get()));
  }, [feed]);
  // Once the new text has been drawn, and only while nothing of it is typed yet.
  useEffect(() => {
    if (!feed) return;
    let timer = 0;
    const frame = requestAnimationFrame(() => {
      timer = window.setTimeout(() => {
        const s = feed.get();
        if (s.text === text && s.startTime === null) painter.current?.rehearse(s);
      }, 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [feed, text]);

  return (
    <div className="glass relative mb-8 overflow-hidden rounded-lg p-6 shadow-lg">
      {/* Readers get the text whole; the boxes of single characters would be read one by one. */}
      <p className="sr-only">{text}</p>
      {/* A clipped text shows a few lines of this box (see theme.css); its side margins leave room
          for the cursor bar, which stands a pixel left of the first column. */}
      <div ref={clip} aria-hidden data-typing-clip="" data-current-row={clipped ? CURRENT_ROW : undefined} className="-mx-1 px-1 font-source-code-pro text-4xl leading-relaxed">
        <div ref={lines} className="relative">
          <div ref={textBox} data-typing-text="">
            {words}
          </div>
          {/* At the lines' origin, like the characters' offsets. */}
          <div ref={overlay} aria-hidden data-cursor-box="" className="pointer-events-none absolute top-0 left-0">
            <span ref={cover} className="absolute inset-0 bg-red-500/20 opacity-0" />
            <span ref={cursor} data-cursor="" className="typing-cursor absolute -left-px top-[0.1em] h-[1.2em] w-[3px] rounded-sm bg-indigo-500 text-4xl" />
            <span ref={underline} data-underline="" className="absolute inset-x-0 bottom-0 h-0.5 bg-indigo-500 opacity-70" />
          </div>
        </div>
      </div>
      <div
        ref={progress}
        data-progress=""
        className="absolute bottom-0 left-0 h-1 rounded-b-lg bg-linear-to-r from-indigo-600 to-purple-600 transition-[width] duration-200 ease-out"
      />
    </div>
  );
});
