import { AnimatePresence, motion } from 'motion/react';
import { memo, useEffect, useMemo, useRef, useState, useSyncExternalStore, type ReactNode } from 'react';
import {
  chipText,
  fitLayout,
  historyButtonText,
  indexCaps,
  keyboardRows,
  layoutButtonText,
  litBy,
  nextTheme,
  pushRecent,
  themeButtonText,
  type KeyCap,
  type KeyWidth,
  type ThemeName,
} from './keyboardLayout';
import { createSoundPlayer, type SoundPlayer } from './sound';
import type { RunFeed } from './runFeed';
import { chooseEffects, softwareRendering, useEffectsMode } from './effectsMode';
import { effectsButtonText, otherEffects } from './logic/effects';
import { useCurrentLayout } from './currentLayout';
import { LayoutButton, LayoutOfferLine } from './LayoutControls';
import './VirtualKeyboard.css';

const CLICK_SOUND = '/computer-keyboard-press-single-key.mp3';
const FLASH_MS = 150;

interface ThemeLook {
  frame: string;
  plain: string;
  home: string;
  lit: string;
  glow: string;
  ripple: string;
}

// Class lists per cap state: a home key keeps the plain text colour. The lit look applies while the
// cap carries `data-lit` and overrides everything, so a lit home key looks like any other lit key;
// the attribute is all a press changes, whether React or, in light effects, the press painter sets
// it. A lit label is bold as well, so the lit key shows without telling colours apart.
const THEMES: Record<ThemeName, ThemeLook> = {
  default: {
    frame: 'bg-gray-900/70 border-gray-700/50 shadow-lg shadow-black/20',
    plain: 'bg-gray-800 border-gray-700 text-gray-300',
    home: 'bg-gray-800 border-indigo-800/50 text-gray-300',
    lit: 'data-lit:bg-indigo-900/70 data-lit:border-indigo-500 data-lit:text-white data-lit:shadow-lg data-lit:shadow-indigo-500/30 data-lit:font-bold',
    glow: 'from-indigo-500/10 to-transparent',
    ripple: 'bg-indigo-500',
  },
  neon: {
    frame: 'bg-gray-900 border-indigo-500/30 shadow-lg shadow-indigo-500/20',
    plain: 'bg-gray-800/80 border-indigo-500/20 text-indigo-300',
    home: 'bg-gray-800 border-indigo-500/30 text-indigo-300',
    lit: 'data-lit:bg-indigo-600/70 data-lit:border-indigo-400 data-lit:text-white data-lit:shadow-lg data-lit:shadow-indigo-500/50 data-lit:font-bold',
    glow: 'from-indigo-500/20 to-purple-500/10',
    ripple: 'bg-indigo-400',
  },
  minimal: {
    frame: 'bg-gray-900/50 border-gray-800/50',
    plain: 'bg-gray-800/30 border-gray-700/20 text-gray-400',
    home: 'bg-gray-800/40 border-gray-700/30 text-gray-400',
    lit: 'data-lit:bg-white/10 data-lit:border-white/30 data-lit:text-white data-lit:backdrop-blur-md data-lit:font-bold',
    glow: 'from-gray-500/5 to-gray-500/0',
    ripple: 'bg-white/30',
  },
};

const WIDTHS: Record<KeyWidth, string> = {
  normal: 'w-10 md:w-12',
  wide: 'w-16 md:w-20',
  space: 'w-40 md:w-64',
};

/** Two rows and the 6 px between them: the ISO Enter reaches into the row below. */
const TALL = 'h-[86px] self-start md:h-[102px]';

const spring = (stiffness: number) => ({ type: 'spring' as const, stiffness, damping: 25 });

/** How a cap is drawn on a key map: its colours and what it says about the key. */
export interface CapPaint {
  readonly fill: string;
  readonly ink: string;
  /** The key's figures in words: its tooltip and its name for assistive technology. */
  readonly label: string;
}

interface KeyProps {
  cap: KeyCap;
  theme: ThemeName;
  lit: boolean;
  /** The lit key's ripple is showing (never with light effects). */
  rippling: boolean;
  /** Changes with every press of this key, so a repeated press restarts the ripple. */
  press: number;
  delay: number;
  /** Drawn with a ring and a dot: the key a drill is about. */
  marked: boolean;
  paint?: CapPaint | null;
  onInspect?: ((cap: KeyCap | null) => void) | undefined;
}

// Memoised: a key press re-renders only the caps whose lit or ripple state changes.
const Key = memo(function Key({ cap, theme, lit, marked, rippling, press, delay, paint, onInspect }: KeyProps) {
  const look = THEMES[theme];
  const colours = `${cap.home ? look.home : look.plain} ${look.lit}`;
  const inspect = paint && onInspect ? () => onInspect(cap) : undefined;
  if (cap.spacer) return <div aria-hidden className={`h-10 shrink-0 md:h-12 ${WIDTHS[cap.width]}`} />;
  const leave = paint && onInspect ? () => onInspect(null) : undefined;
  return (
    <motion.div
      data-key={cap.value}
      data-code={cap.code}
      data-lit={lit ? 'true' : undefined}
      data-marked={marked ? 'true' : undefined}
      {...(paint && {
        role: 'img',
        tabIndex: 0,
        title: paint.label,
        'aria-label': paint.label,
        style: { backgroundColor: paint.fill, color: paint.ink, borderColor: 'rgb(255 255 255 / 0.15)' },
        'data-fill': paint.fill,
        onMouseEnter: inspect,
        onFocus: inspect,
        onMouseLeave: leave,
        onBlur: leave,
      })}
      initial={{ opacity: 0, scale: 0.9 }}
      animate={{ opacity: 1, scale: 1 }}
      transition={{ ...spring(500), delay }}
      // Hover uses the separate scale/translate properties, so it composes with the entrance's transform.
      className={`relative flex ${cap.tall ? '' : 'h-10'} shrink-0 select-none items-center justify-center overflow-hidden rounded-md border font-mono transition-[color,background-color,border-color,box-shadow,scale,translate] duration-150 hover:-translate-y-0.5 hover:scale-105 hover:shadow-[0_4px_6px_-1px_rgba(0,0,0,0.1),0_2px_4px_-1px_rgba(0,0,0,0.06)] ${cap.tall ? TALL : 'md:h-12'} ${WIDTHS[cap.width]} ${paint ? 'outline-none focus-visible:ring-2 focus-visible:ring-white' : colours} ${marked ? 'ring-2 ring-amber-300' : ''}`}
    >
      <AnimatePresence>
        {rippling && (
          <motion.span
            key={press}
            className={`pointer-events-none absolute inset-0 rounded-full ${look.ripple}`}
            initial={{ scale: 0.5, opacity: 0.8 }}
            animate={{ scale: 1.5, opacity: 0 }}
            exit={{ opacity: 0, transition: { duration: 0.15 } }}
            transition={{ duration: 0.5 }}
          />
        )}
      </AnimatePresence>
      {marked && <span aria-hidden className="absolute right-1 bottom-1 h-1.5 w-1.5 rounded-full bg-amber-300" />}
      {cap.homing && <span aria-hidden data-homing className="absolute bottom-1 left-1/2 h-0.5 w-3 -translate-x-1/2 rounded-full bg-current opacity-70" />}
      {cap.sub ? (
        <span className="relative flex flex-col items-center text-xs leading-none">
          <span>{cap.label}</span>
          {/* 60 %: the least that keeps the shifted character at 4.5:1 on the default keys. */}
          <span className="mt-0.5 opacity-60">{cap.sub}</span>
        </span>
      ) : (
        <span className="relative text-sm">{cap.label}</span>
      )}
    </motion.div>
  );
});

function ControlButton({ onClick, children }: { onClick: () => void; children: ReactNode }) {
  return (
    <motion.button
      type="button"
      onClick={onClick}
      // Keep the keyboard focus where typing happens: a focused button would turn Enter into a click.
      onMouseDown={(e) => e.preventDefault()}
      whileHover={{ scale: 1.05 }}
      whileTap={{ scale: 0.95 }}
      className="rounded-lg bg-gray-800 px-3 py-1.5 text-sm text-gray-300 transition-colors hover:bg-gray-700"
    >
      {children}
    </motion.button>
  );
}

interface RecentKey {
  id: number;
  key: string;
}

function RecentKeys({ recent }: { recent: readonly RecentKey[] }) {
  return (
    <div data-recent-keys aria-hidden className="mb-4 rounded-xl border border-gray-800/50 bg-gray-900/50 p-3 backdrop-blur-sm">
      <p className="mb-2 text-xs text-gray-400">Recently Pressed Keys:</p>
      <div className="relative flex h-8 items-center gap-2 overflow-hidden">
        {recent.length === 0 ? (
          <span className="text-sm text-[#888f9c] italic">No keys pressed yet</span>
        ) : (
          <AnimatePresence mode="popLayout" initial={false}>
            {recent.map((entry, i) => (
              <motion.span
                key={entry.id}
                data-recent-key={entry.key}
                layout
                initial={{ opacity: 0, x: -10 }}
                animate={{ opacity: 1, x: 0 }}
                exit={{ opacity: 0, x: 10, transition: { duration: 0.2 } }}
                transition={spring(300)}
                className={`flex h-7 min-w-7 shrink-0 items-center justify-center rounded-md border px-1.5 font-mono text-sm ${
                  i === 0 ? 'border-indigo-500/50 bg-indigo-600/50 text-white' : 'border-gray-700/50 bg-gray-800/70 text-gray-300'
                }`}
              >
                {chipText(entry.key)}
              </motion.span>
            ))}
          </AnimatePresence>
        )}
      </div>
    </div>
  );
}

export interface VirtualKeyboardProps {
  /** The run's pressed key: the lower-cased value of the latest key press, empty after a release. */
  pressedKey?: string;
  /** The live run: its pressed key replaces `pressedKey` key by key. */
  feed?: RunFeed;
  /**
   * Draws the keyboard as a map of the keys instead: each cap painted as given (null leaves it
   * plain), without the controls, sounds, hint or the glow that moves at rest.
   */
  map?: {
    readonly paint: (cap: KeyCap) => CapPaint | null;
    /** The cap under the pointer or holding the focus, null when it leaves. */
    readonly onInspect?: (cap: KeyCap | null) => void;
  };
  /** A key marked on the keyboard (the focus key of a drill), in lower case. */
  marked?: string;
}

interface Press {
  readonly key: string;
  /** The physical key; empty when the press named none. */
  readonly code: string;
}

const NO_PRESS: Press = { key: '', code: '' };
const noSubscription = () => () => {};
const noPress = () => null;

/**
 * The feed's key presses: a new press is a change of the pressed key to a non-empty value. Each
 * press is a new object, and nothing else is: a release or a held key's repeat does not re-render
 * the keyboard, which has nothing to change for them. A press is taken from the feed at once, as
 * its release may come before the next frame.
 */
function pressesOf(feed: RunFeed) {
  let last = '';
  let current = NO_PRESS;
  return {
    get: () => current,
    subscribe: (listener: () => void) =>
      feed.subscribe(() => {
        const key = feed.get().pressedKey;
        if (key === last) return;
        last = key;
        if (key === '') return;
        current = { key, code: feed.pressedCode() };
        listener();
      }),
  };
}

function usePresses(feed: RunFeed | undefined): Press | null {
  const presses = useMemo(() => (feed ? pressesOf(feed) : null), [feed]);
  return useSyncExternalStore(presses?.subscribe ?? noSubscription, presses?.get ?? noPress);
}

/**
 * A keyboard that lights the last key pressed, clicks on each new press and lists the recent
 * ones. Its theme, layout and list live only as long as it is shown.
 */
export function VirtualKeyboard({ pressedKey: givenKey = '', feed, map, marked }: VirtualKeyboardProps) {
  const effects = useEffectsMode();
  const light = effects === 'light';
  const software = softwareRendering();
  // Light effects and drawing without a GPU light the keys without React (see the press painter
  // below), each in a frame of its own.
  const painted = (light || software) && feed !== undefined && map === undefined;
  const fed = usePresses(painted ? undefined : feed);
  const [theme, setTheme] = useState<ThemeName>('default');
  // Fitted to the window at once, so a narrow window never shows the full layout first.
  const [fit, setFit] = useState(() => fitLayout('full', window.innerWidth));
  const layout = fit.layout;
  const [historyShown, setHistoryShown] = useState(false);
  const [recent, setRecent] = useState<RecentKey[]>([]);
  const [lit, setLit] = useState({ key: '', code: '', press: 0 });
  const { choice, layout: typed } = useCurrentLayout();
  const [flash, setFlash] = useState(false);

  // A new press is a change of the input to a non-empty value; held-key repeats leave it
  // unchanged and a release empties it. With a feed, each press comes as its own object. Adjusting
  // state here, while rendering, keeps each press to a single commit.
  const input: Press | string = fed ?? givenKey;
  const [seen, setSeen] = useState<Press | string>(() => (feed ? NO_PRESS : ''));
  if (input !== seen) {
    setSeen(input);
    const pressedKey = typeof input === 'string' ? input : input.key;
    if (pressedKey !== '') {
      const key = pressedKey.toLowerCase();
      const press = lit.press + 1;
      setLit({ key, code: typeof input === 'string' ? '' : input.code, press });
      setRecent((list) => pushRecent(list, { id: press, key }));
      // The flash only times the ripple, which light effects leave out, and so does drawing
      // without a GPU: half a second of frames per key, each redrawing the growing circle.
      if (!light && !software) setFlash(true);
    }
  }

  const player = useRef<SoundPlayer | null>(null);
  const keysBox = useRef<HTMLDivElement>(null);
  // The press painter's own list of recent keys, handed to React only while the list is shown.
  const painterRecent = useRef<RecentKey[]>([]);
  const historyOpen = useRef(historyShown);
  historyOpen.current = historyShown;
  useEffect(() => {
    if (painted && historyShown) setRecent(painterRecent.current);
  }, [painted, historyShown]);
  const silent = map !== undefined;
  useEffect(() => {
    if (silent) return;
    const p = createSoundPlayer(CLICK_SOUND, 'Audio play error:');
    p.warm();
    player.current = p;
    return () => {
      p.dispose();
      player.current = null;
    };
  }, [silent]);

  // The press painter (light effects, or no GPU): a press moves `data-lit` from the caps it left to the caps
  // it lights and clicks, and nothing re-renders. In software rendering a render of the keyboard
  // cost as much as drawing the key. Every press clicks and joins the list at once; the light
  // follows in the frame after the typing text shows the press, for the newest press of that
  // frame. Lit in the text's frame it saves a frame's work, but delays the text by its own, and a
  // new line's box and the key are then redrawn as the one area around both.
  useEffect(() => {
    if (!painted || !feed) return;
    const presses = pressesOf(feed);
    let litCaps: readonly Element[] = [];
    // The caps by physical key and by value, found once per set of keys (a new layout or shape
    // brings new ones): a press is then a lookup.
    let capsOf: { box: HTMLElement; index: ReturnType<typeof indexCaps<Element>> } | null = null;
    const capsFor = (press: Press): readonly Element[] => {
      const box = keysBox.current;
      if (!box) return [];
      if (capsOf?.box !== box) {
        const index = indexCaps(box.querySelectorAll('[data-key]'), (el) => ({
          value: el.getAttribute('data-key')!,
          code: el.getAttribute('data-code') ?? undefined,
        }));
        capsOf = { box, index };
      }
      return litBy(capsOf.index, press.code, press.key);
    };
    let count = 0;
    let waiting: Press | null = null;
    let frame = 0;
    let timer = 0;
    const light = () => {
      frame = timer = 0;
      for (const el of litCaps) el.removeAttribute('data-lit');
      litCaps = capsFor(waiting!);
      waiting = null;
      for (const el of litCaps) el.setAttribute('data-lit', 'true');
    };
    const stop = presses.subscribe(() => {
      const press = presses.get();
      const key = press.key.toLowerCase();
      player.current?.play();
      painterRecent.current = pushRecent(painterRecent.current, { id: ++count, key });
      if (historyOpen.current) setRecent(painterRecent.current);
      waiting = { key, code: press.code };
      if (frame === 0 && timer === 0) frame = requestAnimationFrame(() => (timer = window.setTimeout(light, 0)));
    });
    return () => {
      stop();
      cancelAnimationFrame(frame);
      clearTimeout(timer);
      for (const el of litCaps) el.removeAttribute('data-lit');
    };
  }, [painted, feed]);

  // Click and flash for each press; a newer press restarts the 150 ms.
  useEffect(() => {
    if (lit.press === 0) return;
    player.current?.play();
    const timer = setTimeout(() => setFlash(false), FLASH_MS);
    return () => clearTimeout(timer);
  }, [lit.press]);

  // Narrow windows get the compact layout and lose the layout button; looked at again on every
  // resize and whenever the layout changes.
  useEffect(() => {
    const check = () =>
      setFit((f) => {
        const next = fitLayout(f.layout, window.innerWidth);
        return next.layout === f.layout && next.narrow === f.narrow ? f : next;
      });
    check();
    window.addEventListener('resize', check);
    return () => window.removeEventListener('resize', check);
  }, [layout]);

  const look = THEMES[theme];
  const rows = useMemo(() => keyboardRows(typed, choice.shape, layout), [typed, choice.shape, layout]);
  const index = useMemo(() => indexCaps(rows.flat(), (cap) => cap), [rows]);
  const litCaps = useMemo(() => new Set(litBy(index, lit.code, lit.key)), [index, lit]);

  // The parts a key press leaves alone are kept as they are, so a press re-renders only the keys.
  // A heat map has neither controls nor the hint.
  const controls = useMemo(
    () =>
      map ? null : (
        <div className="mb-3 flex items-center justify-between gap-2">
          <div className="flex gap-2">
            <ControlButton onClick={() => setHistoryShown((s) => !s)}>{historyButtonText(historyShown)}</ControlButton>
            {!fit.narrow && (
              <ControlButton onClick={() => setFit((f) => ({ ...f, layout: f.layout === 'full' ? 'compact' : 'full' }))}>
                {layoutButtonText(layout)}
              </ControlButton>
            )}
          </div>
          <div className="flex gap-2">
            <LayoutButton />
            <ControlButton onClick={() => chooseEffects(otherEffects(effects))}>{effectsButtonText(effects)}</ControlButton>
            <ControlButton onClick={() => setTheme(nextTheme)}>{themeButtonText(theme)}</ControlButton>
          </div>
        </div>
      ),
    [map, historyShown, fit.narrow, layout, effects, theme],
  );
  const hint = useMemo(
    () =>
      map ? null : (
        <motion.p
          aria-hidden
          initial={{ opacity: 0, y: 10 }}
          animate={{ opacity: 1, y: 0 }}
          transition={{ delay: 0.5 }}
          className="mt-4 text-center text-sm text-gray-400"
        >
          Press any key to see it highlighted on the keyboard
        </motion.p>
      ),
    [map],
  );

  return (
    <div
      data-virtual-keyboard
      data-theme={theme}
      data-layout={layout}
      data-keyboard-layout={typed.id}
      data-shape={choice.shape} data-map={map ? 'true' : undefined} className="mx-auto w-full max-w-4xl">
      {controls}
      {!map && <LayoutOfferLine />}

      {/* While typing, the keys and the recent ones repeat what the typing area says: hidden from
          readers. As a map each key is a focusable figure, so it stays readable. */}
      {historyShown && <RecentKeys recent={recent} />}

      <motion.div
        aria-hidden={map ? undefined : true}
        initial={{ opacity: 0, y: 20 }}
        animate={{ opacity: 1, y: 0 }}
        transition={spring(300)}
        className={`relative overflow-hidden rounded-xl border p-4 backdrop-blur-xl md:p-6 ${look.frame}`}
      >
        {theme === 'neon' && <div aria-hidden className="vk-neon-light pointer-events-none absolute inset-0" />}
        {!map && <div aria-hidden className={`vk-glow pointer-events-none absolute inset-x-0 -bottom-4 h-12 bg-linear-to-t blur-sm ${look.glow}`} />}
        {/* Keyed by layout: the other layout's keys come in with their own entrance. */}
        <div key={`${layout} ${typed.id} ${choice.shape}`} ref={keysBox} className="relative flex flex-col items-center gap-1.5">
          {rows.map((row, r) => (
            <div key={r} className="flex h-10 justify-center gap-0.5 md:h-12">
              {row.map((cap, i) => {
                const on = !map && litCaps.has(cap);
                return (
                  <Key
                    key={i}
                    cap={cap}
                    theme={theme}
                    lit={on}
                    marked={marked !== undefined && cap.value === marked}
                    rippling={on && flash && !light}
                    press={on ? lit.press : 0}
                    delay={0.1 + r * 0.03 + i * 0.02}
                    paint={map?.paint(cap)}
                    onInspect={map?.onInspect}
                  />
                );
              })}
            </div>
          ))}
        </div>
      </motion.div>

      {hint}
    </div>
  );
}
