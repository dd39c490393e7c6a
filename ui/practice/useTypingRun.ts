import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { TypingRun, WRONG_KEY_FLASH_MS, type RunSnapshot, type SublevelResult } from './logic/engine';
import { createSoundPlayer } from './sound';
import { createRunFeed, type RunFeed } from './runFeed';
import { KeyRecorder } from './logic/keyRecorder';
import type { RunFigures } from './logic/runFigures';
import { preloadStatistics, recordRun } from './statistics';
import { currentLayout, layoutChooserOpen } from './currentLayout';
import { typedKey } from './logic/typedKey';
import { allLayouts, createMismatchWatch, type MismatchWatch } from './logic/layoutDetect';
import { makeLayoutOffer, offerPending } from './layoutOffer';

export interface TypingRunOptions {
  /** Text of the run the screen starts with; later runs begin through `begin`. */
  readonly initialText: string;
  /** The screen's Escape action. */
  readonly onEscape: () => void;
  /** The screen's finish action, called once per finished run, before its statistics are recorded. */
  readonly onFinish: (result: SublevelResult) => void;
  /**
   * The per-key and pair figures of a recorded run, after `onFinish`: in the same moment when the
   * statistics' script is here (it is loaded while a typing screen is idle), else once it has loaded.
   */
  readonly onFigures?: (figures: RunFigures) => void;
  /** The typing container, which takes the keyboard focus back after key presses, begins and resets. */
  readonly focusTarget: RefObject<HTMLElement | null>;
  /** While false (a screen still loading its text) key presses are ignored entirely. */
  readonly active?: boolean;
  /**
   * Where the current run is typed ("level 12, sublevel 3"), for the per-key statistics, asked
   * once when a run finishes. Without it nothing is recorded.
   */
  readonly recordAs?: () => string;
  /** Milliseconds since the epoch, as the run's times are kept; `Date.now` unless a screen passes its own. */
  readonly clock?: () => number;
}

export interface TypingRunControls {
  /** The run as of its last begin, reset or finish: what a screen draws around the widgets. */
  readonly run: RunSnapshot;
  /** The run key by key, for the widgets that show it live. */
  readonly feed: RunFeed;
  begin(text: string): void;
  reset(): void;
  /** Ends a started run where it stands (a timed test's time is up), as if it had finished. */
  end(): void;
}

/**
 * Binds the window's key events to one exercise run. The screen re-renders when the run begins,
 * resets or finishes; every key press goes to the feed, which only the live widgets follow.
 */
export function useTypingRun({ initialText, onEscape, onFinish, onFigures, focusTarget, active = true, recordAs, clock = Date.now }: TypingRunOptions): TypingRunControls {
  const engineRef = useRef<TypingRun | null>(null);
  // Each counted press is written into the recorder's preallocated arrays; the figures are
  // worked out and stored once the run has finished.
  const recorderRef = useRef<KeyRecorder | null>(null);
  recorderRef.current ??= new KeyRecorder();
  const recorder = recorderRef.current;
  engineRef.current ??= new TypingRun(initialText, recorder);
  const engine = engineRef.current;
  const [run, setRun] = useState(() => engine.snapshot());
  const [feed] = useState(() => createRunFeed(engine.snapshot()));

  // The listener is added once; it reaches the screen's latest actions through this ref.
  const latest = useRef({ onEscape, onFinish, onFigures, active, recordAs, clock });
  useLayoutEffect(() => {
    latest.current = { onEscape, onFinish, onFigures, active, recordAs, clock };
  });

  // Key by key only the feed hears of it; the screen itself when the run begins, resets or ends.
  const publish = useCallback(
    (screen: boolean) => {
      const snapshot = engine.snapshot();
      feed.set(snapshot);
      if (screen) setRun(snapshot);
    },
    [engine, feed],
  );
  const focus = useCallback(() => {
    const target = focusTarget.current;
    if (target && document.activeElement !== target) target.focus({ preventScroll: true });
  }, [focusTarget]);

  // A finished run goes to the screen, then to the statistics (the part typed, when it was ended
  // early). The statistics are worked out and stored by a script of their own, from a copy of the
  // presses: the next run may begin before it has loaded.
  const finished = useCallback(
    (result: SublevelResult, now: number) => {
      const { recordAs, onFigures } = latest.current;
      if (!recordAs) {
        latest.current.onFinish(result);
        return;
      }
      const s = engine.snapshot();
      const text = s.text.slice(0, s.currentPosition);
      const run = { text, startTime: s.startTime ?? now, endTime: now, result, where: recordAs() };
      const presses = recorder.presses();
      // The figures go to the layout the run was typed on, even if the choice changes meanwhile.
      const layout = currentLayout().choice.id;
      try {
        latest.current.onFinish(result);
      } finally {
        recordRun(presses, run, layout, onFigures);
      }
    },
    [engine, recorder],
  );

  // A typing screen at rest loads the statistics' script, so a finish finds it here.
  useEffect(() => preloadStatistics(), []);

  useEffect(() => {
    const wrongKeySound = createSoundPlayer('/wrong-key-press.mp3', 'Error playing audio:');
    wrongKeySound.warm();
    const timers = new Set<number>();
    // Watches the system's layout against the chosen one while that is trusted; one per layout.
    let watch: { layout: object; watch: MismatchWatch } | null = null;

    const onKeyDown = (event: KeyboardEvent) => {
      if (!latest.current.active || layoutChooserOpen()) return;
      const now = latest.current.clock();
      const { choice, layout } = currentLayout();
      // Trusting the system's layout (the usual case) reads the key as it came, with nothing built per press.
      const key = !choice.emulate
        ? event.key
        : typedKey(
        {
          key: event.key,
          code: event.code,
          shiftKey: event.shiftKey,
          ctrlKey: event.ctrlKey,
          altKey: event.altKey,
          metaKey: event.metaKey,
          capsLock: event.getModifierState?.('CapsLock') ?? false,
        },
        layout,
        true,
      );
      if (!choice.emulate && offerPending() && !event.ctrlKey && !event.altKey && !event.metaKey) {
        if (watch?.layout !== layout) watch = { layout, watch: createMismatchWatch(layout, allLayouts()) };
        const offer = watch.watch.press({ code: event.code, key: event.key });
        if (offer) makeLayoutOffer(offer);
      }
      feed.setCode(event.code ?? '');
      const out = engine.keyDown(key, now, event.ctrlKey || event.metaKey);
      if (out.preventDefault) event.preventDefault();
      if (out.escape) {
        latest.current.onEscape();
        return;
      }
      if (out.wrongKey) {
        wrongKeySound.play();
        // Every wrong key schedules its own clearing and none is cancelled: the earliest ends the flash.
        const id = window.setTimeout(() => {
          timers.delete(id);
          if (engine.clearFlash()) publish(false);
        }, WRONG_KEY_FLASH_MS);
        timers.add(id);
      }
      if (out.changed) publish(out.finished !== null);
      if (out.runChanged) focus();
      if (out.finished) finished(out.finished, now);
    };
    const onKeyUp = () => {
      if (layoutChooserOpen()) return;
      if (engine.keyUp()) publish(false);
    };

    // Capture phase: the run sees every key before any panel's own Enter handling, so the Enter
    // that moves on lands on the finished run and does not start the next run's clock.
    window.addEventListener('keydown', onKeyDown, true);
    window.addEventListener('keyup', onKeyUp, true);
    return () => {
      window.removeEventListener('keydown', onKeyDown, true);
      window.removeEventListener('keyup', onKeyUp, true);
      for (const id of timers) window.clearTimeout(id);
      wrongKeySound.dispose();
    };
  }, [engine, recorder, publish, focus, finished, feed]);

  const begin = useCallback(
    (text: string) => {
      engine.begin(text);
      publish(true);
      focus();
    },
    [engine, publish, focus],
  );
  const reset = useCallback(() => {
    engine.reset();
    publish(true);
    focus();
  }, [engine, recorder, publish, focus, feed]);

  const end = useCallback(() => {
    const now = latest.current.clock();
    const result = engine.stop(now);
    if (result === null) return;
    publish(true);
    finished(result, now);
  }, [engine, publish, finished]);

  return { run, feed, begin, reset, end };
}
