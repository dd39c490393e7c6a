import { describe, expect, it } from 'vitest';
import { KeyRecorder } from './keyRecorder';
import { keyFigures, pairFigures, runFigures, PAUSE_MS, pairAt, shiftSlip, type RunKeyFigures, type RunPairFigures } from './runFigures';
import { TypingRun } from './engine';

/** Types `presses` ([key, time] pairs) into a run of `text` and returns its per-key figures. */
function figuresOf(text: string, presses: ReadonlyArray<readonly [string, number]>): RunKeyFigures {
  const recorder = new KeyRecorder();
  const run = new TypingRun(text, recorder);
  for (const [key, t] of presses) run.keyDown(key, t);
  return keyFigures(recorder.presses(), text);
}

describe('per-key figures of one run', () => {
  it.each<[string, string, ReadonlyArray<readonly [string, number]>, RunKeyFigures]>([
    [
      'time runs from the arrival at a character to its correct press; the first character is left out',
      'abc',
      [['a', 1000], ['b', 1200], ['c', 1500]],
      { b: { hits: 1, meanMs: 200, subs: '' }, c: { hits: 1, meanMs: 300, subs: '' } },
    ],
    [
      'wrong presses count as misses of the expected key, name the key hit instead and make it slower',
      'abc',
      [['a', 0], ['v', 100], ['n', 150], ['b', 400], ['c', 500]],
      { b: { hits: 1, meanMs: 400, subs: 'vn' }, c: { hits: 1, meanMs: 100, subs: '' } },
    ],
    [
      'a wrong press on the first character counts nowhere',
      'ab',
      [['x', 0], ['a', 50], ['b', 150]],
      { b: { hits: 1, meanMs: 100, subs: '' } },
    ],
    [
      'a pause leaves that time out but keeps the hit and the miss',
      'abcb',
      [['a', 0], ['x', 100], ['b', 100 + PAUSE_MS + 1], ['c', 2300], ['b', 2500]],
      { b: { hits: 2, meanMs: 200, subs: 'x' }, c: { hits: 1, meanMs: 199, subs: '' } },
    ],
    [
      'a time of exactly the pause limit still counts',
      'ab',
      [['a', 0], ['b', PAUSE_MS]],
      { b: { hits: 1, meanMs: PAUSE_MS, subs: '' } },
    ],
    [
      'letters are folded; a wrong case is named as pressed; shifted symbols are their own keys',
      'aA!1',
      [['a', 0], ['a', 100], ['A', 200], ['1', 300], ['!', 400], ['1', 500]],
      { a: { hits: 1, meanMs: 200, subs: 'a' }, '!': { hits: 1, meanMs: 200, subs: '1' }, '1': { hits: 1, meanMs: 100, subs: '' } },
    ],
    [
      'named keys (Shift, Backspace) are not presses',
      'ab',
      [['a', 0], ['Shift', 50], ['Backspace', 60], ['b', 100]],
      { b: { hits: 1, meanMs: 100, subs: '' } },
    ],
    [
      'a space is a key, and the mean is rounded',
      'a b ',
      [['a', 0], [' ', 101], ['b', 200], [' ', 300]],
      { ' ': { hits: 2, meanMs: 101, subs: '' }, b: { hits: 1, meanMs: 99, subs: '' } },
    ],
  ])('%s', (_name, text, presses, expected) => {
    expect(figuresOf(text, presses)).toEqual(expected);
  });

  it('a reset or a new text starts the figures again', () => {
    const recorder = new KeyRecorder();
    const run = new TypingRun('ab', recorder);
    run.keyDown('a', 0);
    run.keyDown('x', 10);
    run.reset();
    expect(recorder.size).toBe(0);
    run.keyDown('a', 100);
    run.keyDown('b', 150);
    expect(keyFigures(recorder.presses(), 'ab')).toEqual({ b: { hits: 1, meanMs: 50, subs: '' } });
    const taken = recorder.presses();
    run.begin('cd');
    expect(keyFigures(recorder.presses(), 'cd')).toEqual({});
    // Presses taken at a finish stay as they were while the next run is typed.
    run.keyDown('x', 200);
    run.keyDown('c', 300);
    expect(keyFigures(taken, 'ab')).toEqual({ b: { hits: 1, meanMs: 50, subs: '' } });
  });

  it('keeps every press of a run longer than its first buffer', () => {
    const text = 'ab'.repeat(3000);
    const recorder = new KeyRecorder();
    const run = new TypingRun(text, recorder);
    for (let i = 0; i < text.length; i++) {
      run.keyDown('z', i * 100);
      run.keyDown(text[i]!, i * 100 + 50);
    }
    const f = keyFigures(recorder.presses(), text);
    expect(f.a).toEqual({ hits: 2999, meanMs: 100, subs: 'z'.repeat(2999) });
    expect(f.b).toEqual({ hits: 3000, meanMs: 100, subs: 'z'.repeat(3000) });
  });

  it('presses after the finish are not recorded', () => {
    const recorder = new KeyRecorder();
    const run = new TypingRun('ab', recorder);
    run.keyDown('a', 0);
    run.keyDown('b', 100);
    run.keyDown('x', 200);
    expect(recorder.size).toBe(2);
  });
});

describe('Shift slips', () => {
  // The figures keep the asked key (letters folded) and the pressed character.
  it.each<[string, string, string, 'missed' | 'held' | null]>([
    ['t typed for T', 't', 't', 'missed'],
    ['T typed for t', 't', 'T', 'held'],
    ['O typed for I is a wrong key', 'i', 'o', null],
    ['O (with Shift) typed for i is still a wrong key', 'i', 'O', null],
    ['; typed for :', ':', ';', 'missed'],
    [': typed for ;', ';', ':', 'held'],
    ['9 typed for (', '(', '9', 'missed'],
    ['( typed for 9', '9', '(', 'held'],
    ['\' typed for "', '"', "'", 'missed'],
    ['( typed for ) is a wrong key', ')', '(', null],
    ['a digit typed for another', '1', '2', null],
    ['a space typed for a letter', 'e', ' ', null],
  ])('%s', (_name, key, sub, slip) => {
    expect(shiftSlip(key, sub)).toBe(slip);
  });

  it('the figures of a run keep the pressed character, so the slip is read from them', () => {
    const f = figuresOf('aT:', [['a', 0], ['t', 100], ['T', 200], [';', 300], [':', 400]]);
    expect(f.t!.subs).toBe('t');
    expect(shiftSlip('t', f.t!.subs)).toBe('missed');
    expect(shiftSlip(':', f[':']!.subs)).toBe('missed');
  });
});

describe('letter pairs of one run', () => {
  function pairsOf(text: string, presses: ReadonlyArray<readonly [string, number]>): RunPairFigures {
    const recorder = new KeyRecorder();
    const run = new TypingRun(text, recorder);
    for (const [key, t] of presses) run.keyDown(key, t);
    return pairFigures(recorder.presses(), text);
  }

  it.each<[string, string, ReadonlyArray<readonly [string, number]>, RunPairFigures]>([
    [
      'time from the first letter to the second, inside words only; none across a space',
      'the cat',
      [['t', 0], ['h', 100], ['e', 250], [' ', 300], ['c', 400], ['a', 500], ['t', 560]],
      { th: { hits: 1, meanMs: 100, misses: 0 }, he: { hits: 1, meanMs: 150, misses: 0 }, ca: { hits: 1, meanMs: 100, misses: 0 }, at: { hits: 1, meanMs: 60, misses: 0 } },
    ],
    [
      'a miss on the second letter counts for the pair and leaves its time out',
      'ab ab',
      [['a', 0], ['x', 50], ['b', 400], [' ', 500], ['a', 600], ['b', 700]],
      { ab: { hits: 2, meanMs: 100, misses: 1 } },
    ],
    [
      'letters fold to lower case; punctuation and digits end a pair',
      'Th; a1b',
      [['T', 0], ['h', 120], [';', 200], [' ', 300], ['a', 400], ['1', 500], ['b', 600]],
      { th: { hits: 1, meanMs: 120, misses: 0 } },
    ],
    [
      'a pause leaves the time out but keeps the pair typed',
      'ab',
      [['a', 0], ['b', PAUSE_MS + 1]],
      { ab: { hits: 1, meanMs: null, misses: 0 } },
    ],
  ])('%s', (_name, text, presses, expected) => {
    expect(pairsOf(text, presses)).toEqual(expected);
  });

  it('pairs are named by the position of their second letter', () => {
    expect([pairAt('ab c', 0), pairAt('ab c', 1), pairAt('ab c', 2), pairAt('ab c', 3)]).toEqual([null, 'ab', null, null]);
  });

  it('runFigures gives both kinds from the same presses', () => {
    const recorder = new KeyRecorder();
    const run = new TypingRun('ok', recorder);
    run.keyDown('o', 0);
    run.keyDown('k', 90);
    expect(runFigures(recorder.presses(), 'ok')).toEqual({ keys: { k: { hits: 1, meanMs: 90, subs: '' } }, pairs: { ok: { hits: 1, meanMs: 90, misses: 0 } } });
  });
});
