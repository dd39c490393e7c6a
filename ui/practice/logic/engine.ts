import type { PressSink } from './keyRecorder';

// One exercise run: typing one text from the first key press to the last character.
// Both practice screens drive it the same way; the screen decides what Escape and the
// finish mean. The run never touches the page: key handling returns what the caller must do.

/** One accepted key press. The engine only records matches, but the type keeps the flag. */
export interface TypedChar {
  readonly char: string;
  readonly correct: boolean;
}

/** Final figures of one finished run. */
export interface SublevelResult {
  readonly wpm: number;
  /** As the formula gives it, below 0 with more errors than characters; see `shownPercent`. */
  readonly accuracy: number;
}

/** How long a wrong key keeps the flash on; the caller owns the timer. */
export const WRONG_KEY_FLASH_MS = 300;

/** A read-only view of a run, replaced by a new object whenever anything in it changes. */
export interface RunSnapshot {
  readonly text: string;
  readonly currentPosition: number;
  readonly startTime: number | null;
  readonly errorCount: number;
  /**
   * One record per correctly typed character. Within one run the same list grows by
   * appending, so a record once drawn never changes; reset and begin give a new list.
   */
  readonly typedChars: readonly TypedChar[];
  readonly finished: boolean;
  readonly wrongKeyPress: boolean;
  readonly pressedKey: string;
  readonly wpm: number;
  readonly accuracy: number;
}

/** What a key-down asks of its caller. */
export interface KeyDownOutcome {
  /** Suppress the event's default action (Escape, Space, arrows; Tab and shortcuts while the run is typed). */
  readonly preventDefault: boolean;
  /** Run the screen's Escape action; nothing else happened. */
  readonly escape: boolean;
  /** A wrong character key: play the wrong-key sound and clear the flash after WRONG_KEY_FLASH_MS. */
  readonly wrongKey: boolean;
  /** The run has just finished with these figures: run the screen's finish action. */
  readonly finished: SublevelResult | null;
  /** Position or error count moved (the screen takes the focus back). */
  readonly runChanged: boolean;
  /** Anything visible changed, including the pressed key. */
  readonly changed: boolean;
}

/** Nearest integer with halves rounded up; never gives -0. */
export function roundHalfUp(x: number): number {
  return Math.floor(x + 0.5) + 0;
}

/**
 * Words per minute over n characters (five to a word) in the given milliseconds.
 * Computed as n * 12000 / ms rather than n / 5 / (ms / 60000) so that exact halves stay exact.
 * A result that is not a finite number (no time elapsed) gives 0.
 */
export function speed(n: number, elapsedMs: number): number {
  const wpm = (n * 12000) / elapsedMs;
  return Number.isFinite(wpm) ? roundHalfUp(wpm) : 0;
}

/** Percentage of the n characters not cancelled by the e errors; 100 before anything is typed. May fall below 0. */
export function accuracy(errors: number, n: number): number {
  if (n === 0) return 100;
  // Multiply first: (n - e) / n * 100 turns 56.5 into 56.49999999999999.
  return roundHalfUp(((n - errors) * 100) / n);
}

/** Rounded mean speed and rounded mean accuracy of a result list; 0 and 0 for an empty list. */
export function averages(results: readonly SublevelResult[]): SublevelResult {
  if (results.length === 0) return { wpm: 0, accuracy: 0 };
  let wpm = 0;
  let acc = 0;
  for (const r of results) {
    wpm += r.wpm;
    acc += r.accuracy;
  }
  return { wpm: roundHalfUp(wpm / results.length), accuracy: roundHalfUp(acc / results.length) };
}

/**
 * An accuracy as the panels show it: held at 0 (the progress stores keep nothing below 0 either).
 * The rings draw 0 to 100, and a negative percentage would mean nothing to the person typing.
 */
export function shownPercent(accuracy: number): number {
  return Math.max(0, accuracy);
}

function shownAccuracy(errors: number, n: number): number {
  return shownPercent(accuracy(errors, n));
}

const NOTHING: KeyDownOutcome = {
  preventDefault: false,
  escape: false,
  wrongKey: false,
  finished: null,
  runChanged: false,
  changed: false,
};

export class TypingRun {
  private text: string;
  private position = 0;
  private startTime: number | null = null;
  private errors = 0;
  private typed: TypedChar[] = [];
  private done = false;
  private flash = false;
  private pressed = '';
  private wpm = 0;
  private acc = 100;
  private cached: RunSnapshot | null = null;
  private readonly sink: PressSink | null;

  /** `sink` hears every counted press (correct, or a wrong character key) for the per-key figures. */
  constructor(text: string, sink: PressSink | null = null) {
    this.text = text;
    this.sink = sink;
  }

  /** Starts a run on a new text; the pressed key survives. */
  begin(text: string): void {
    this.text = text;
    this.reset();
  }

  /** Back to the ready state on the same text; the pressed key survives. */
  reset(): void {
    this.position = 0;
    this.startTime = null;
    this.errors = 0;
    this.typed = [];
    this.done = false;
    this.flash = false;
    this.wpm = 0;
    this.acc = 100;
    this.cached = null;
    this.sink?.clear();
  }

  /**
   * `commandHeld`: Control or Meta is down, so the press is also a page shortcut. It counts as
   * the key alone would; only its default action is affected.
   */
  keyDown(key: string, now: number, commandHeld = false): KeyDownOutcome {
    if (key === 'Escape') return { ...NOTHING, preventDefault: true, escape: true };
    // Space and the arrows would scroll the page. While the run is typed, Tab would move the focus
    // out of the typing area onto a button that the next Enter presses, and a shortcut such as
    // Ctrl+A would select the page's text; a panel's buttons stay reachable by Tab once the run
    // is finished.
    const typing = !this.done;
    const preventDefault =
      key === ' ' || key.startsWith('Arrow') || (typing && (key === 'Tab' || (commandHeld && key.length === 1)));
    const before = this.snapshot();

    this.pressed = key.toLowerCase();
    const hadStart = this.startTime !== null;
    if (!hadStart) this.startTime = now;
    if (this.done) return this.outcome(before, { preventDefault });

    const positionBefore = this.position;
    const errorsBefore = this.errors;

    if (positionBefore < this.text.length && key === this.text[positionBefore]) {
      this.sink?.press(positionBefore, key, true, now);
      this.typed.push({ char: key, correct: true });
      this.position = positionBefore + 1;
      this.flash = false;
      if (this.position === this.text.length) {
        return this.outcome(before, { preventDefault, finished: this.finish(now, hadStart) });
      }
    } else if (key.length === 1) {
      this.sink?.press(positionBefore, key, false, now);
      this.errors = errorsBefore + 1;
      this.flash = true;
    }

    // Live figures trail the typing by one key press: they describe the state before this key.
    if (hadStart && positionBefore > 0) {
      this.wpm = speed(positionBefore, now - this.startTime!);
      this.acc = shownAccuracy(errorsBefore, positionBefore);
    }
    return this.outcome(before, { preventDefault, wrongKey: this.errors !== errorsBefore });
  }

  /**
   * Ends the run where it stands (a timed test whose time is up): the figures count the characters
   * typed so far over the time since the first key. Null when the run has not started or is over.
   */
  stop(now: number): SublevelResult | null {
    if (this.done || this.startTime === null) return null;
    this.done = true;
    this.flash = false;
    this.wpm = speed(this.position, now - this.startTime);
    this.acc = shownAccuracy(this.errors, this.position);
    this.cached = null;
    return { wpm: this.wpm, accuracy: accuracy(this.errors, this.position) };
  }

  /** Any key release empties the pressed key. Returns whether that changed anything. */
  keyUp(): boolean {
    if (this.pressed === '') return false;
    this.pressed = '';
    this.cached = null;
    return true;
  }

  /** A flash timer has run out. Returns whether the flash was still on. */
  clearFlash(): boolean {
    if (!this.flash) return false;
    this.flash = false;
    this.cached = null;
    return true;
  }

  snapshot(): RunSnapshot {
    this.cached ??= {
      text: this.text,
      currentPosition: this.position,
      startTime: this.startTime,
      errorCount: this.errors,
      typedChars: this.typed,
      finished: this.done,
      wrongKeyPress: this.flash,
      pressedKey: this.pressed,
      wpm: this.wpm,
      accuracy: this.acc,
    };
    return this.cached;
  }

  private finish(now: number, hadStart: boolean): SublevelResult {
    this.done = true;
    const n = this.text.length;
    // A one-character text is finished by its first key press: no time has passed.
    this.wpm = hadStart ? speed(n, now - this.startTime!) : 0;
    this.acc = shownAccuracy(this.errors, n);
    // The result keeps the value below 0: averages over several runs must not be raised by the
    // hold at 0. Whoever shows or stores a result holds it at 0 there.
    return { wpm: this.wpm, accuracy: accuracy(this.errors, n) };
  }

  private outcome(before: RunSnapshot, o: Partial<KeyDownOutcome>): KeyDownOutcome {
    const runChanged = this.position !== before.currentPosition || this.errors !== before.errorCount;
    const changed =
      runChanged ||
      this.pressed !== before.pressedKey ||
      this.startTime !== before.startTime ||
      this.flash !== before.wrongKeyPress ||
      this.wpm !== before.wpm ||
      this.acc !== before.accuracy;
    if (changed) this.cached = null;
    return { ...NOTHING, ...o, runChanged, changed };
  }
}
