import { describe, expect, it } from 'vitest';
import { MIN_PRESSES, combineFigures, describeKey, figuresOf, heatStep, medianMs, weakestKeys } from './keyFigures';

const f = (key: string, hits: number, misses: number, ema: number | null, subs: Record<string, number> = {}) =>
  figuresOf(key, { hits, misses, ema, best: ema, subs });

describe('key figures', () => {
  it.each([
    ['no heat below the minimum of presses', f('a', MIN_PRESSES - 2, 1, 200), 'accuracy', null],
    ['98% accurate is the strongest step', f('a', 98, 2, 200), 'accuracy', 0],
    ['just under 98% is the next', f('a', 979, 21, 200), 'accuracy', 1],
    ['under 88% is the weakest', f('a', 87, 13, 200), 'accuracy', 4],
    ['speed: at the median is fair', f('a', 100, 0, 200), 'speed', 2],
    ['speed: 80% of the median is the strongest', f('a', 100, 0, 160), 'speed', 0],
    ['speed: more than 1.3 times the median is the weakest', f('a', 100, 0, 261), 'speed', 4],
    ['speed: no timed press, no colour', f('a', 100, 0, null), 'speed', null],
  ] as const)('%s', (_n, figures, mode, step) => {
    expect(heatStep(figures, mode, 200)).toBe(step);
  });

  it('ranks the weakest by misses per 100 and time against the median, leaving out keys with too few presses', () => {
    const figures = [
      f('a', 100, 0, 150),
      f('s', 100, 0, 150),
      f('d', 100, 0, 150),
      f('e', 90, 10, 150), // 10 misses per 100 count 2, and at the median 1
      f('r', 100, 0, 480), // 3.2 times the median
      f('x', 5, 10, 900), // too few presses
      f('t', 100, 1, 160),
    ];
    expect(medianMs(figures)).toBe(150);
    expect(weakestKeys(figures, 3).map((k) => k.key)).toEqual(['r', 'e', 't']);
  });

  it('a key cap with a digit and its symbol counts both, its time weighted by hits', () => {
    const c = combineFigures('1', [f('1', 30, 0, 100, { q: 1 }), f('!', 10, 10, 300, { q: 2, '1': 5 })])!;
    expect([c.hits, c.misses, c.presses]).toEqual([40, 10, 50]);
    expect(c.ms).toBe(150);
    expect(c.hitInstead).toEqual([
      { key: '1', count: 5 },
      { key: 'q', count: 3 },
    ]);
  });

  it('says what a key shows on hover and in the list', () => {
    expect(describeKey(f('q', 90, 10, 250, { w: 7, a: 3 }), 'Q')).toBe('Q: 90.0% accurate, 100 presses, 250 ms per press, hit instead: W, A');
    expect(describeKey(f('q', 3, 1, 250), 'Q')).toBe('Q: not enough data (4 presses)');
    expect(describeKey(null, 'Space')).toBe('Space: not enough data (0 presses)');
  });
});
