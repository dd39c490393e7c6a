// Per-key figures of one run. While the run is typed each counted key press costs three stores
// into typed arrays allocated once; the figures are worked out when the run has finished.

/** Where the engine reports each counted key press: a correct one, or a wrong character key. */
export interface PressSink {
  press(position: number, key: string, correct: boolean, now: number): void;
  /** A new run begins, or the run starts again. */
  clear(): void;
}

/** A character's time longer than this is a pause: its time is left out, its hits and misses count. */
export const PAUSE_MS = 2000;

/**
 * One key's figures in one run: correct presses, mean milliseconds from the cursor's arrival to
 * the correct press (null when every one was a pause), and the keys pressed instead, one
 * character per miss, so the misses are `subs.length`.
 */
export interface KeyRunFigures {
  readonly hits: number;
  readonly meanMs: number | null;
  readonly subs: string;
}

export type RunKeyFigures = Readonly<Record<string, KeyRunFigures>>;

/** Keys are the characters as typed: letters without their case, shifted symbols as themselves. */
export function keyOf(char: string): string {
  return char.toLowerCase();
}

/** The key pressed instead; a letter in the wrong case stays as pressed, so it says what went wrong. */
export function substituteOf(pressed: string, key: string): string {
  const folded = keyOf(pressed);
  return folded === key ? pressed : folded;
}

const FIRST_CAPACITY = 1024;

export class KeyRecorder implements PressSink {
  private positions = new Int32Array(FIRST_CAPACITY);
  private times = new Float64Array(FIRST_CAPACITY);
  /** UTF-16 code of the pressed key; negative for a wrong press. */
  private codes = new Int32Array(FIRST_CAPACITY);
  private count = 0;

  press(position: number, key: string, correct: boolean, now: number): void {
    if (this.count === this.positions.length) this.grow();
    const i = this.count++;
    this.positions[i] = position;
    this.times[i] = now;
    const code = key.charCodeAt(0);
    this.codes[i] = correct ? code : -code - 1;
  }

  clear(): void {
    this.count = 0;
  }

  /** Presses recorded since the last clear. */
  get size(): number {
    return this.count;
  }

  /**
   * The per-key figures of the presses recorded on `text`. The first character is left out:
   * nothing marks when the typing of it began.
   */
  figures(text: string): RunKeyFigures {
    interface Tally {
      hits: number;
      timedMs: number;
      timed: number;
      subs: string;
    }
    const tallies = new Map<string, Tally>();
    const tallyOf = (key: string): Tally => {
      let t = tallies.get(key);
      if (!t) {
        t = { hits: 0, timedMs: 0, timed: 0, subs: '' };
        tallies.set(key, t);
      }
      return t;
    };
    // When the cursor arrived at the character it is on: the correct press of the one before.
    let arrival = Number.NaN;
    for (let i = 0; i < this.count; i++) {
      const position = this.positions[i]!;
      const time = this.times[i]!;
      const code = this.codes[i]!;
      const correct = code >= 0;
      if (position > 0 && position < text.length) {
        const key = keyOf(text[position]!);
        const t = tallyOf(key);
        if (correct) {
          t.hits++;
          const ms = time - arrival;
          if (ms >= 0 && ms <= PAUSE_MS) {
            t.timedMs += ms;
            t.timed++;
          }
        } else {
          t.subs += substituteOf(String.fromCharCode(-code - 1), key);
        }
      }
      if (correct) arrival = time;
    }
    const out: Record<string, KeyRunFigures> = {};
    for (const [key, t] of tallies) {
      out[key] = { hits: t.hits, meanMs: t.timed > 0 ? Math.round(t.timedMs / t.timed) : null, subs: t.subs };
    }
    return out;
  }

  private grow(): void {
    const size = this.positions.length * 2;
    const positions = new Int32Array(size);
    const times = new Float64Array(size);
    const codes = new Int32Array(size);
    positions.set(this.positions);
    times.set(this.times);
    codes.set(this.codes);
    this.positions = positions;
    this.times = times;
    this.codes = codes;
  }
}
