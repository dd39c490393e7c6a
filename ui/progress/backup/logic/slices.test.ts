import { describe, expect, it } from 'vitest';
import { runInSlices, type Job } from './slices';

function* counting(steps: number, log: string[]): Job<string> {
  for (let i = 1; i <= steps; i++) {
    log.push(`step ${i}`);
    yield i / steps;
  }
  return 'done';
}

/** A clock that moves on by `tick` each time it is read: slices end by how often it is read, not by time. */
function clock(tick: number) {
  let t = 0;
  return () => (t += tick);
}

describe('running a job in slices', () => {
  it('gives the page a turn between slices, reporting progress each time, and returns the result', async () => {
    const log: string[] = [];
    const result = await runInSlices(counting(6, log), {
      now: clock(5),
      pause: async () => void log.push('pause'),
      sliceMs: 10,
      onProgress: (done) => log.push(`at ${done.toFixed(2)}`),
    });
    expect(result).toBe('done');
    // Each slice reads the clock at its start and after each step: two steps a slice.
    expect(log).toEqual(['step 1', 'step 2', 'at 0.33', 'pause', 'step 3', 'step 4', 'at 0.67', 'pause', 'step 5', 'step 6', 'at 1.00', 'pause']);
  });

  it('drops a job no longer wanted at its next pause, and passes on what a job throws', async () => {
    const log: string[] = [];
    let stopped = false;
    const deps = { now: clock(5), pause: async () => void (stopped = true), sliceMs: 10, onProgress: () => {} };
    expect(await runInSlices(counting(6, log), { ...deps, stopped: () => stopped })).toBeNull();
    expect(log).toEqual(['step 1', 'step 2']);

    function* failing(): Job<string> {
      yield 0.5;
      throw new RangeError('Maximum call stack size exceeded');
    }
    await expect(runInSlices(failing(), deps)).rejects.toThrow(RangeError);
  });
});
