import { describe, expect, it } from 'vitest';
import { createLazyScript, LOAD_FAILED, MAX_WAITING, WORK_DROPPED, WORK_FAILED } from './lazyScript';

/** A part whose loads the test settles by hand, one by one. */
function harness() {
  const loads: Array<{ resolve: (part: string) => void; reject: (error: Error) => void }> = [];
  const failures: Array<[string, number]> = [];
  const logged: string[] = [];
  const done: string[] = [];
  const script = createLazyScript<string>({
    load: () => new Promise<string>((resolve, reject) => loads.push({ resolve, reject })),
    onLoadFailed: (error, waiting) => failures.push([(error as Error).message, waiting]),
    log: (prefix) => logged.push(prefix),
  });
  const work = (name: string) => (part: string) => done.push(`${name} with ${part}`);
  return { script, loads, failures, logged, done, work };
}

const settle = () => new Promise((r) => setTimeout(r, 0));

describe('a part of the page loaded apart', () => {
  it('work given before it loads waits and runs in order once it has; later work runs at once', async () => {
    const h = harness();
    h.script.run(h.work('first'));
    h.script.run(h.work('second'));
    expect(h.loads).toHaveLength(1);
    expect(h.done).toEqual([]);
    h.loads[0]!.resolve('part');
    await settle();
    h.script.run(h.work('third'));
    expect(h.done).toEqual(['first with part', 'second with part', 'third with part']);
    expect(h.script.now()).toBe('part');
    expect(h.loads).toHaveLength(1);
  });

  it('a failed load keeps the work waiting and says how much; the next ask loads again and runs it all in order', async () => {
    const h = harness();
    h.script.run(h.work('first'));
    h.loads[0]!.reject(new Error('offline'));
    await settle();
    expect(h.failures).toEqual([['offline', 1]]);
    expect(h.logged).toEqual([LOAD_FAILED]);
    expect(h.script.waiting()).toBe(1);

    h.script.run(h.work('second'));
    h.loads[1]!.reject(new Error('offline'));
    await settle();
    expect(h.failures.at(-1)).toEqual(['offline', 2]);

    const loaded = h.script.load();
    h.loads[2]!.resolve('part');
    await expect(loaded).resolves.toBe('part');
    expect(h.done).toEqual(['first with part', 'second with part']);
    expect(h.script.waiting()).toBe(0);
  });

  it('a load with no work waiting fails quietly but for the console; work that throws does not stop the rest', async () => {
    const h = harness();
    const first = h.script.load();
    h.loads[0]!.reject(new Error('offline'));
    await expect(first).rejects.toThrow('offline');
    expect(h.failures).toEqual([]);
    h.script.run(() => {
      throw new Error('broken');
    });
    h.script.run(h.work('after'));
    h.loads[1]!.resolve('part');
    await settle();
    expect(h.done).toEqual(['after with part']);
    expect(h.logged).toEqual([LOAD_FAILED, WORK_FAILED]);
  });

  it(`keeps at most ${MAX_WAITING} pieces of work waiting, dropping the one that waited longest`, async () => {
    const h = harness();
    for (let i = 0; i <= MAX_WAITING; i++) h.script.run(h.work(String(i)));
    expect(h.script.waiting()).toBe(MAX_WAITING);
    expect(h.logged).toEqual([WORK_DROPPED]);
    h.loads[0]!.resolve('part');
    await settle();
    expect(h.done[0]).toBe('1 with part');
    expect(h.done).toHaveLength(MAX_WAITING);
  });
});
