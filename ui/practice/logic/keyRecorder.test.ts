import { describe, expect, it } from 'vitest';
import { KeyRecorder, PAUSE_MS, type RunKeyFigures } from './keyRecorder';
import { TypingRun } from './engine';

/** Types `presses` ([key, time] pairs) into a run of `text` and returns its per-key figures. */
function figuresOf(text: string, presses: ReadonlyArray<readonly [string, number]>): RunKeyFigures {
  const recorder = new KeyRecorder();
  const run = new TypingRun(text, recorder);
  for (const [key, t] of presses) run.keyDown(key, t);
  return recorder.figures(text);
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
    expect(recorder.figures('ab')).toEqual({ b: { hits: 1, meanMs: 50, subs: '' } });
    run.begin('cd');
    expect(recorder.figures('cd')).toEqual({});
  });

  it('keeps every press of a run longer than its first buffer', () => {
    const text = 'ab'.repeat(3000);
    const recorder = new KeyRecorder();
    const run = new TypingRun(text, recorder);
    for (let i = 0; i < text.length; i++) {
      run.keyDown('z', i * 100);
      run.keyDown(text[i]!, i * 100 + 50);
    }
    const f = recorder.figures(text);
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
