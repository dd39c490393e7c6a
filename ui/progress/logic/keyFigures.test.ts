import { describe, expect, it } from 'vitest';
import {
  MIN_PAIR_SAMPLES,
  MIN_PRESSES,
  allPairFigures,
  combineFigures,
  describeKey,
  hitInsteadText,
  figuresOf,
  heatStep,
  medianMs,
  slowestPairs,
  weakestKeys,
  wilsonInterval,
  type KeyFigures,
} from './keyFigures';

const f = (key: string, hits: number, misses: number, ema: number | null, subs: Record<string, number> = {}, shift: { shiftMissed?: number; shiftHeld?: number } = {}) =>
  figuresOf(key, { hits, misses, ema, best: ema, subs, ...shift });

/** Keys typed often, at 150 ms, with `misses` in every 500 presses. */
const steady = (keys: string, misses = 10) => [...keys].map((k) => f(k, 500 - misses, misses, 150));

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

  it('the Wilson interval is wide for few presses and narrow for many', () => {
    expect(wilsonInterval(0, 10).high).toBeCloseTo(0.2775, 3);
    expect(wilsonInterval(10, 10).low).toBeCloseTo(0.7225, 3);
    const few = wilsonInterval(1, 25);
    const many = wilsonInterval(40, 1000);
    expect(few.high - few.low).toBeGreaterThan(4 * (many.high - many.low));
    expect(wilsonInterval(0, 0)).toEqual({ low: 0, high: 1 });
  });

  it.each<[string, KeyFigures[], number, string[]]>([
    ['one stray miss in 25 presses leaves G out of the weakest', [...steady('abcdef'), f('r', 480, 20, 150), f('g', 24, 1, 150)], 5, ['r', 'a', 'b', 'c', 'd']],
    ['two misses in 19 presses rank P first, under the old floor of 20', [...steady('abcdef', 2), f('p', 17, 2, 150)], 2, ['p', 'a']],
    ['a few slow presses are drawn toward the median: R, steadily twice as slow, is weaker than Z with three presses six times as slow', [...steady('abcde', 0), f('r', 200, 0, 300), f('z', 3, 0, 900)], 2, ['r', 'z']],
    [
      'misses and time add up: 10 misses a hundred against 3.2 times the median',
      [f('a', 100, 0, 150), f('s', 100, 0, 150), f('d', 100, 0, 150), f('e', 90, 10, 150), f('r', 100, 0, 480), f('x', 5, 10, 900), f('t', 100, 1, 160)],
      4,
      ['x', 'r', 'e', 't'],
    ],
    ['keys never pressed are not ranked', [f('a', 100, 0, 150), f('q', 0, 0, null)], 5, ['a']],
  ])('ranking: %s', (_name, figures, count, expected) => {
    expect(weakestKeys(figures, count).map((k) => k.key)).toEqual(expected);
  });

  it('a ranked key with too few presses is flagged, and the median leaves it out', () => {
    const figures = [...steady('abcde', 0), f('p', 17, 2, 900)];
    expect(medianMs(figures)).toBe(150);
    const [first] = weakestKeys(figures, 1);
    expect([first!.key, first!.enough]).toEqual(['p', false]);
    expect(medianMs([f('p', 3, 0, 300), f('q', 4, 0, 200)])).toBe(250);
  });

  it.each<[string, KeyFigures, { hitInstead: { key: string; count: number }[]; shiftMissed: number; shiftHeld: number }]>([
    ['counted Shift slips stay apart from wrong keys', f('t', 40, 4, 200, { r: 1 }, { shiftMissed: 2, shiftHeld: 1 }), { hitInstead: [{ key: 'r', count: 1 }], shiftMissed: 2, shiftHeld: 1 }],
    ['an older table keeps t for T among the keys hit instead: it reads as Shift missed', f('t', 40, 3, 200, { t: 2, T: 1 }), { hitInstead: [], shiftMissed: 2, shiftHeld: 1 }],
    ['an older table: I hit as O twice, as i once (Shift missed)', f('i', 40, 3, 200, { o: 2, i: 1 }), { hitInstead: [{ key: 'o', count: 2 }], shiftMissed: 1, shiftHeld: 0 }],
    ['a symbol: ; where : was asked is Shift missed, its own cap', f(':', 10, 3, 200, { ';': 2, l: 1 }), { hitInstead: [{ key: 'l', count: 1 }], shiftMissed: 2, shiftHeld: 0 }],
  ])('%s', (_name, figures, expected) => {
    expect({ hitInstead: figures.hitInstead, shiftMissed: figures.shiftMissed, shiftHeld: figures.shiftHeld }).toEqual(expected);
  });

  it('a key cap with a digit and its symbol counts both, its time weighted by hits, Shift slips apart', () => {
    const c = combineFigures('1', [f('1', 30, 0, 100, { q: 1 }), f('!', 10, 10, 300, { q: 2, '1': 5 })])!;
    expect([c.hits, c.misses, c.presses]).toEqual([40, 10, 50]);
    expect(c.ms).toBe(150);
    expect(c.hitInstead).toEqual([{ key: 'q', count: 3 }]);
    expect(c.shiftMissed).toBe(5);
  });

  it('says what a key shows on hover and in the list', () => {
    expect(describeKey(f('q', 90, 10, 250, { w: 7, a: 3 }), 'Q')).toBe('Q: 90.0% accurate, 100 presses, 250 ms per press, hit instead: W, A');
    expect(describeKey(f('t', 90, 10, 250, { r: 1, t: 8, T: 1 }), 'T')).toBe('T: 90.0% accurate, 100 presses, 250 ms per press, hit instead: R, Shift missed ×8, Shift held ×1');
    expect(hitInsteadText(f('t', 90, 10, 250, { r: 1, t: 8 }))).toBe('R ×1, Shift missed ×8');
    expect(describeKey(f('q', 3, 1, 250), 'Q')).toBe('Q: not enough data (4 presses)');
    expect(describeKey(null, 'Space')).toBe('Space: not enough data (0 presses)');
  });
});

describe('letter pairs', () => {
  const p = (hits: number, ema: number | null, misses = 0) => ({ hits, misses, ema });

  it.each<[string, Record<string, { hits: number; misses: number; ema: number | null }>, number, string[]]>([
    ['slowest first, among pairs with enough samples', { th: p(40, 120), he: p(40, 130), qu: p(40, 400), ck: p(20, 300), xy: p(MIN_PAIR_SAMPLES - 1, 900) }, 10, ['qu', 'ck', 'he', 'th']],
    [
      'a pair met five times is drawn toward the median: ZZ at 600 ms in 5 ranks below QU at 400 ms in 60',
      { th: p(60, 120), he: p(60, 130), in: p(60, 125), qu: p(60, 400), zz: p(5, 600) },
      2,
      ['qu', 'zz'],
    ],
    ['only ten are listed', Object.fromEntries(Array.from({ length: 14 }, (_, i) => [`a${String.fromCharCode(98 + i)}`, p(10, 100 + i)])), 10, ['ao', 'an', 'am', 'al', 'ak', 'aj', 'ai', 'ah', 'ag', 'af']],
    ['no timed pair, no ranking', { th: p(10, null, 3) }, 10, []],
  ])('%s', (_name, table, count, expected) => {
    expect(slowestPairs(allPairFigures(table), count).map((x) => x.pair)).toEqual(expected);
  });
});
