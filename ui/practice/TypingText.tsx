import { memo, useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import type { TypedChar } from './logic/engine';

export interface TypingTextProps {
  text: string;
  currentPosition: number;
  typedChars: readonly TypedChar[];
  wrongKeyPress: boolean;
}

// A key press touches at most two characters. The text is cut into fixed blocks so that a key
// press re-renders only the block(s) around the cursor, and inside a block only the characters
// whose state moved: the work per key stays the same however long the text is.
const BLOCK = 48;

type CharState = 0 | 1 | 2;
const PENDING = 0;
const CORRECT = 1;
const WRONG = 2;

const STATE_CLASS = ['text-gray-500', 'text-green-400', 'text-red-400'] as const;

const INDIGO_500 = '#6366f1';
const RED_500 = '#ef4444';
const FLASH = { duration: 300 } as const;

function glyph(ch: string): string {
  // A no-break space keeps its width inside its own box.
  return ch === ' ' ? '\u00a0' : ch;
}

const PlainChar = memo(function PlainChar({ ch, state }: { ch: string; state: CharState }) {
  return <span className={`inline-block ${STATE_CLASS[state]}`}>{glyph(ch)}</span>;
});

const CurrentChar = memo(function CurrentChar({
  ch,
  flash,
  boxRef,
}: {
  ch: string;
  flash: boolean;
  boxRef: RefObject<HTMLSpanElement | null>;
}) {
  const cursor = useRef<HTMLSpanElement>(null);
  const underline = useRef<HTMLSpanElement>(null);
  const cover = useRef<HTMLSpanElement>(null);

  // Started when the flash turns on and left to run out: clearing the flash stops nothing.
  useEffect(() => {
    if (!flash) return;
    cursor.current?.animate([{ transform: 'translateX(-2px)' }, { transform: 'translateX(2px)' }, { transform: 'translateX(-2px)' }, { transform: 'translateX(2px)' }, { transform: 'translateX(0)' }], FLASH);
    const colours = [{ backgroundColor: INDIGO_500 }, { backgroundColor: RED_500 }, { backgroundColor: INDIGO_500 }];
    cursor.current?.animate(colours, FLASH);
    underline.current?.animate(colours, FLASH);
    cover.current?.animate([{ opacity: 0 }, { opacity: 1 }, { opacity: 0 }], FLASH);
  }, [flash]);

  return (
    <span ref={boxRef} data-current="" className="relative inline-block text-white">
      {glyph(ch)}
      <span ref={cover} aria-hidden className="pointer-events-none absolute inset-0 bg-red-500/20 opacity-0" />
      <span
        ref={cursor}
        aria-hidden
        className="typing-cursor pointer-events-none absolute -left-px top-[0.1em] h-[1.2em] w-[3px] rounded-sm bg-indigo-500"
      />
      <span ref={underline} aria-hidden className="pointer-events-none absolute inset-x-0 bottom-0 h-0.5 bg-indigo-500 opacity-70" />
    </span>
  );
}, (a, b) => a.ch === b.ch && a.flash === b.flash);

interface BlockProps {
  text: string;
  start: number;
  end: number;
  /** Cursor index inside the block, -1 before it, end - start past it. */
  cursor: number;
  flash: boolean;
  typedChars: readonly TypedChar[];
  boxRef: RefObject<HTMLSpanElement | null>;
}

// The typed list only grows during a run, so records left of a block's cursor never change
// once drawn: a block is redrawn when its cursor, flash or text moves, or for a new list.
const Block = memo(function Block({ text, start, end, cursor, flash, typedChars, boxRef }: BlockProps) {
  const out = [];
  for (let k = start; k < end; k++) {
    const local = k - start;
    if (local === cursor) {
      out.push(<CurrentChar key={k} ch={text[k]!} flash={flash} boxRef={boxRef} />);
    } else {
      const state = local < cursor ? (typedChars[k]?.correct ? CORRECT : WRONG) : PENDING;
      out.push(<PlainChar key={k} ch={text[k]!} state={state} />);
    }
  }
  return <>{out}</>;
});

/** Whether centring `el` would move the page: it is off centre and the page can scroll that way. */
function needsScroll(el: HTMLElement): boolean {
  const r = el.getBoundingClientRect();
  if (r.left < 0 || r.right > window.innerWidth) return true;
  const off = (r.top + r.bottom) / 2 - window.innerHeight / 2;
  if (Math.abs(off) < 1) return false;
  const page = document.scrollingElement ?? document.documentElement;
  return off < 0 ? page.scrollTop > 0 : page.scrollTop + window.innerHeight < page.scrollHeight - 1;
}

/** The run's text with each character coloured by its state, the cursor and the progress line. */
export const TypingText = memo(function TypingText({ text, currentPosition, typedChars, wrongKeyPress }: TypingTextProps) {
  const current = useRef<HTMLSpanElement | null>(null);

  const blocks = [];
  for (let start = 0; start < text.length; start += BLOCK) {
    const end = Math.min(start + BLOCK, text.length);
    const cursor = currentPosition < start ? -1 : Math.min(currentPosition, end) - start;
    blocks.push(
      <Block
        key={start}
        text={text}
        start={start}
        end={end}
        cursor={cursor}
        flash={wrongKeyPress && cursor < end - start && cursor >= 0}
        typedChars={typedChars}
        boxRef={current}
      />,
    );
  }

  // Keep the character to type next in view: centred vertically, the least move sideways. Done in
  // the next frame, when layout is due anyway, so a key press never forces a layout of its own;
  // keys faster than frames only scroll for the last of them.
  useLayoutEffect(() => {
    if (currentPosition >= text.length) return;
    const frame = requestAnimationFrame(() => {
      const el = current.current;
      if (!el || !needsScroll(el)) return;
      try {
        el.scrollIntoView({ behavior: 'smooth', block: 'center', inline: 'nearest' });
      } catch {
        el.scrollIntoView();
      }
    });
    return () => cancelAnimationFrame(frame);
  }, [currentPosition, text]);

  const progress = text.length === 0 ? 0 : (currentPosition / text.length) * 100;
  return (
    <div className="glass relative mb-8 overflow-hidden rounded-lg p-6 shadow-lg">
      <div data-typing-text="" className="font-source-code-pro text-4xl leading-relaxed">
        {blocks}
      </div>
      <div
        data-progress=""
        className="absolute bottom-0 left-0 h-1 rounded-b-lg bg-linear-to-r from-indigo-600 to-purple-600 transition-[width] duration-200 ease-out"
        style={{ width: `${progress}%` }}
      />
    </div>
  );
});
