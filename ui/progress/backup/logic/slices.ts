// Long work on the page's only thread, done a slice at a time: a job is a generator that yields
// how far it has got (0 to 1) wherever it may stop, and the page gets to draw and answer input
// between slices.

export type Job<T> = Generator<number, T>;

/** Runs a job through without stopping (the tests, and work known to be small). */
export function runToEnd<T>(job: Generator<unknown, T>): T {
  let step = job.next();
  while (!step.done) step = job.next();
  return step.value;
}

/** A job's progress through part of a larger one: from `from`, over `share` of the whole. */
export function* within<T>(job: Generator<number, T>, from: number, share: number): Job<T> {
  let step = job.next();
  while (!step.done) {
    yield from + Math.min(Math.max(step.value, 0), 1) * share;
    step = job.next();
  }
  return step.value;
}

/** A job that yields no progress of its own, reported as standing at `at`. */
export function* standingAt<T>(job: Generator<void, T>, at: number): Job<T> {
  let step = job.next();
  while (!step.done) {
    yield at;
    step = job.next();
  }
  return step.value;
}

export interface SliceDeps {
  /** Milliseconds, for measuring a slice. */
  readonly now: () => number;
  /** Lets the page run: resolves once it has had its turn. */
  readonly pause: () => Promise<void>;
  /** How long one slice may hold the thread. */
  readonly sliceMs: number;
  readonly onProgress: (done: number) => void;
  /** True once the result is no longer wanted: the job is dropped at its next stop. */
  readonly stopped?: () => boolean;
}

/**
 * Runs a job in slices of about `sliceMs`, reporting progress at each pause. What the job throws
 * is passed on; a stopped job gives null.
 */
export async function runInSlices<T>(job: Job<T>, { now, pause, sliceMs, onProgress, stopped }: SliceDeps): Promise<T | null> {
  let sliceStart = now();
  for (let step = job.next(); ; step = job.next()) {
    if (step.done) return step.value;
    if (now() - sliceStart >= sliceMs) {
      onProgress(step.value);
      await pause();
      if (stopped?.()) {
        job.return(undefined as T);
        return null;
      }
      sliceStart = now();
    }
  }
}
