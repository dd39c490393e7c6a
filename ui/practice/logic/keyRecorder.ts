// The key presses of one run, as the run is typed: each counted press costs three stores into
// typed arrays allocated once. The figures are worked out from them when the run has finished
// (runFigures.ts), in a script of their own loaded apart from the page's main one.

/** Where the engine reports each counted key press: a correct one, or a wrong character key. */
export interface PressSink {
  press(position: number, key: string, correct: boolean, now: number): void;
  /** A new run begins, or the run starts again. */
  clear(): void;
}

/** The presses of a finished run, in the order they came: text position, time, and the key's code. */
export interface RecordedPresses {
  readonly count: number;
  readonly positions: Int32Array;
  readonly times: Float64Array;
  /** UTF-16 code of the pressed key; negative (-code - 1) for a wrong press. */
  readonly codes: Int32Array;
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

  /** A copy of the presses recorded since the last clear, which the next run's clear leaves as it is. */
  presses(): RecordedPresses {
    const n = this.count;
    return { count: n, positions: this.positions.slice(0, n), times: this.times.slice(0, n), codes: this.codes.slice(0, n) };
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
