import { describe, expect, it } from 'vitest';
import { TypingRun, accuracy, averages, roundHalfUp, speed, type KeyDownOutcome } from './engine';

type Press = readonly [key: string, at: number];

function play(text: string, presses: readonly Press[]) {
  const run = new TypingRun(text);
  const outcomes: KeyDownOutcome[] = presses.map(([key, at]) => run.keyDown(key, at));
  return { run, outcomes, state: run.snapshot() };
}

function correctPresses(text: string, from: number, to: number, at: (i: number) => number): Press[] {
  const out: Press[] = [];
  for (let i = from; i < to; i++) out.push([text[i]!, at(i)]);
  return out;
}

describe('formulas', () => {
  it.each([
    // [label, value, expected]
    ['87.5 rounds up', roundHalfUp(87.5), 88],
    ['-0.4 gives a plain 0', Object.is(roundHalfUp(-0.4), 0), true],
    ['-150.5 rounds up to -150', roundHalfUp(-150.5), -150],
    ['8 chars, 1 error', accuracy(1, 8), 88],
    ['4 chars, 4 errors', accuracy(4, 4), 0],
    ['nothing typed yet', accuracy(0, 0), 100],
    ['2 chars, 5 errors', accuracy(5, 2), -150],
    ['200 chars, 87 errors is exactly 56.5', accuracy(87, 200), 57],
    ['1 char over 6000 ms', speed(1, 6000), 2],
    ['70 chars over 21000 ms', speed(70, 21000), 40],
    ['no time elapsed', speed(5, 0), 0],
    ['nothing over no time', speed(0, 0), 0],
    ['half a word per minute rounds up', speed(1, 24000), 1],
  ])('%s', (_label, value, expected) => {
    expect(value).toBe(expected);
  });

  it.each([
    [[41, 44], [97, 98], { wpm: 43, accuracy: 98 }],
    [[10], [0], { wpm: 10, accuracy: 0 }],
    [[30, 31, 31, 30], [90, 91, 90, 90], { wpm: 31, accuracy: 90 }],
    [[], [], { wpm: 0, accuracy: 0 }],
  ])('averages of speeds %j and accuracies %j', (wpms, accs, expected) => {
    const list = wpms.map((wpm, i) => ({ wpm, accuracy: accs[i]! }));
    expect(averages(list)).toEqual(expected);
  });
});

describe('key down', () => {
  it.each<[string, string, Press[], { position: number; errors: number; wpm: number; accuracy: number; start: number | null; pressed: string; finished?: boolean }]>([
    ['Shift first starts the clock and nothing else', 'Abc', [['Shift', 500]],
      { position: 0, errors: 0, wpm: 0, accuracy: 100, start: 500, pressed: 'shift' }],
    ['a lower-case a against a capital A is one error', 'Abc', [['a', 0]],
      { position: 0, errors: 1, wpm: 0, accuracy: 100, start: 0, pressed: 'a' }],
    ['Shift then A types the capital', 'Abc', [['Shift', 0], ['A', 100]],
      { position: 1, errors: 0, wpm: 0, accuracy: 100, start: 0, pressed: 'a' }],
    ['a wrong key on the last character leaves the run open', 'ab', [['a', 0], ['x', 1000]],
      { position: 1, errors: 1, wpm: 12, accuracy: 100, start: 0, pressed: 'x', finished: false }],
    ['named keys count nothing', 'abc', [['a', 0], ['Backspace', 100], ['Enter', 200], ['Tab', 300], ['ArrowLeft', 400], ['Control', 500], ['Dead', 600]],
      { position: 1, errors: 0, wpm: 20, accuracy: 100, start: 0, pressed: 'dead' }],
    ['auto-repeat types a doubled character twice', 'aab', [['a', 0], ['a', 30], ['a', 60]],
      { position: 2, errors: 1, wpm: 400, accuracy: 100, start: 0, pressed: 'a' }],
    ['second correct key at 6000 ms shows 2 and 100', 'abc', [['a', 0], ['b', 6000]],
      { position: 2, errors: 0, wpm: 2, accuracy: 100, start: 0, pressed: 'b' }],
    ['figures trail one key press: the error shows on the next key', 'abcd', [['a', 0], ['b', 6000], ['x', 12000], ['c', 24000]],
      { position: 3, errors: 1, wpm: 1, accuracy: 50, start: 0, pressed: 'c' }],
    ['a pause changes nothing until the next key', 'abcd', [['a', 0], ['b', 6000], ['c', 600000]],
      { position: 3, errors: 0, wpm: 0, accuracy: 100, start: 0, pressed: 'c' }],
    ['held at 0 when errors outnumber characters', 'abcd', [['a', 0], ['x', 10], ['x', 20], ['x', 30], ['b', 40], ['c', 50]],
      { position: 3, errors: 3, wpm: 480, accuracy: 0, start: 0, pressed: 'c' }],
    ['the clock starts on Enter, not on Escape', 'ab', [['Escape', 0], ['Enter', 50]],
      { position: 0, errors: 0, wpm: 0, accuracy: 100, start: 50, pressed: 'enter' }],
  ])('%s', (_label, text, presses, want) => {
    const { state } = play(text, presses);
    expect({
      position: state.currentPosition,
      errors: state.errorCount,
      wpm: state.wpm,
      accuracy: state.accuracy,
      start: state.startTime,
      pressed: state.pressedKey,
      ...(want.finished === undefined ? {} : { finished: state.finished }),
    }).toEqual(want);
    expect(state.typedChars.map((t) => t.char).join('')).toBe(text.slice(0, state.currentPosition));
  });

  it.each<[string, Partial<KeyDownOutcome>]>([
    ['Escape', { preventDefault: true, escape: true, changed: false }],
    [' ', { preventDefault: true, escape: false, wrongKey: true }],
    ['ArrowUp', { preventDefault: true, wrongKey: false, runChanged: false }],
    ['Tab', { preventDefault: true, wrongKey: false, runChanged: false }],
    ['Shift', { preventDefault: false, wrongKey: false, runChanged: false, changed: true }],
    ['q', { preventDefault: false, wrongKey: true, runChanged: true }],
    ['a', { preventDefault: false, wrongKey: false, runChanged: true }],
  ])('key %j tells the caller %j', (key, want) => {
    const { outcomes } = play('ab', [[key, 0]]);
    expect(outcomes[0]).toMatchObject(want);
  });

  it('once the run is finished, Tab keeps its default so that the buttons shown then are reachable', () => {
    const { run } = play('ab', [['a', 0], ['b', 10]]);
    expect(run.keyDown('Tab', 20)).toMatchObject({ preventDefault: false, runChanged: false });
    expect(run.keyDown(' ', 30).preventDefault).toBe(true);
  });

  // Control or Meta held: the key counts as without it, and while the run is typed the page
  // shortcut (Ctrl+A selects all) is kept from the page.
  it.each<[string, string, number, string, Partial<KeyDownOutcome> & { position: number }]>([
    // [label, text, keys typed before, key pressed with Control, outcome]
    ['Ctrl+A types the expected a', 'ab', 0, 'a', { preventDefault: true, wrongKey: false, position: 1 }],
    ['Ctrl+Shift+A against an a is one error', 'ab', 0, 'A', { preventDefault: true, wrongKey: true, position: 0 }],
    ['Ctrl+Enter counts nothing', 'ab', 0, 'Enter', { preventDefault: false, wrongKey: false, position: 0 }],
    ['Control alone counts nothing', 'ab', 0, 'Control', { preventDefault: false, wrongKey: false, position: 0 }],
    ['after the finish a shortcut keeps its default', 'ab', 2, 'a', { preventDefault: false, wrongKey: false, position: 2 }],
  ])('%s', (_label, text, before, key, want) => {
    const { run } = play(text, correctPresses(text, 0, before, (i) => i));
    const out = run.keyDown(key, 100, true);
    expect({ ...out, position: run.snapshot().currentPosition }).toMatchObject(want);
  });

  it('Escape leaves the pressed key and the clock alone', () => {
    const { run, state } = play('ab', [['a', 10], ['Escape', 20]]);
    expect(state.pressedKey).toBe('a');
    expect(state.startTime).toBe(10);
    expect(run.keyDown('Escape', 30).changed).toBe(false);
  });

  it('a space in the text is typed by the space bar', () => {
    const { state, outcomes } = play('a b', [['a', 0], [' ', 10]]);
    expect(state.currentPosition).toBe(2);
    expect(outcomes[1]).toMatchObject({ preventDefault: true, wrongKey: false });
    expect(state.pressedKey).toBe(' ');
  });

  it('a wrong key sets the flash, a correct key clears it, a timer clears it once', () => {
    const run = new TypingRun('abc');
    run.keyDown('x', 0);
    expect(run.snapshot().wrongKeyPress).toBe(true);
    run.keyDown('a', 10);
    expect(run.snapshot().wrongKeyPress).toBe(false);
    expect(run.clearFlash()).toBe(false);
    run.keyDown('x', 20);
    expect(run.clearFlash()).toBe(true);
    expect(run.snapshot().wrongKeyPress).toBe(false);
  });
});

describe('finishing', () => {
  it('70 characters in 21000 ms with 3 errors give 40 and 96', () => {
    const text = 'a'.repeat(69) + 'b';
    const presses: Press[] = [['a', 0], ['x', 100], ['y', 200], ['z', 300]];
    presses.push(...correctPresses(text, 1, 69, (i) => 300 + i * 100), ['b', 21000]);
    const { state, outcomes } = play(text, presses);
    expect(state.finished).toBe(true);
    expect([state.wpm, state.accuracy]).toEqual([40, 96]);
    expect(outcomes.filter((o) => o.finished !== null).map((o) => o.finished)).toEqual([{ wpm: 40, accuracy: 96 }]);
  });

  it.each<[string, string, Press[], { wpm: number; accuracy: number }]>([
    ['a one-key text gives speed 0', 'a', [['a', 5000]], { wpm: 0, accuracy: 100 }],
    ['a one-key text after Shift is timed', 'A', [['Shift', 0], ['A', 6000]], { wpm: 2, accuracy: 100 }],
    ['errors beyond the length keep the value below 0', 'ab', [['a', 0], ['x', 1], ['x', 2], ['x', 3], ['x', 4], ['x', 5], ['b', 6000]], { wpm: 4, accuracy: -150 }],
    ['every key in the same millisecond', 'abc', [['a', 7], ['b', 7], ['c', 7]], { wpm: 0, accuracy: 100 }],
  ])('%s', (_label, text, presses, want) => {
    const { outcomes } = play(text, presses);
    expect(outcomes.at(-1)!.finished).toEqual(want);
  });

  // A run's result keeps the formula's value so that averages over several runs stay true to it;
  // only the figure shown is held at 0.
  it.each<[string, (readonly [chars: number, errors: number])[], number[], number]>([
    // [label, runs as characters and errors, accuracy shown after each run, average accuracy]
    ['71 characters with 107 errors and a clean run', [[71, 107], [71, 0]], [0, 100], 25],
    ['2 characters with 5 errors and a clean run', [[2, 5], [2, 0]], [0, 100], -25],
    ['as many errors as characters', [[4, 4], [4, 0]], [0, 100], 50],
    ['no run below 0', [[8, 1], [8, 0]], [88, 100], 94],
  ])('%s', (_label, runs, shown, average) => {
    const results = runs.map(([chars, errors]) => {
      const text = 'a'.repeat(chars);
      const presses: Press[] = [['a', 0]];
      for (let i = 0; i < errors; i++) presses.push(['x', 1 + i]);
      presses.push(...correctPresses(text, 1, chars, (i) => 60_000 + i));
      const { state, outcomes } = play(text, presses);
      return { shown: state.accuracy, result: outcomes.at(-1)!.finished! };
    });
    expect(results.map((r) => r.shown)).toEqual(shown);
    expect(averages(results.map((r) => r.result)).accuracy).toBe(average);
  });

  it('keys after the finish only change the pressed key', () => {
    const { run, state: atFinish } = play('ab', [['a', 0], ['b', 6000]]);
    const later = [run.keyDown('x', 9000), run.keyDown('a', 9500), run.keyDown('Enter', 9600)];
    const after = run.snapshot();
    expect(later.map((o) => [o.finished, o.wrongKey, o.runChanged])).toEqual([
      [null, false, false],
      [null, false, false],
      [null, false, false],
    ]);
    expect({ ...after, pressedKey: 'b' }).toEqual(atFinish);
    expect(after.pressedKey).toBe('enter');
  });
});

describe('reset and begin', () => {
  it.each([
    ['reset', (run: TypingRun) => run.reset(), 'abc'],
    ['begin', (run: TypingRun) => run.begin('xyz'), 'xyz'],
  ])('%s returns to the ready state and keeps the pressed key', (_label, act, text) => {
    const { run, state: old } = play('abc', [['a', 0], ['q', 50], ['b', 100]]);
    act(run);
    const s = run.snapshot();
    expect(s).toMatchObject({
      text,
      currentPosition: 0,
      startTime: null,
      errorCount: 0,
      finished: false,
      wrongKeyPress: false,
      pressedKey: 'b',
      wpm: 0,
      accuracy: 100,
    });
    expect(s.typedChars).toEqual([]);
    // The old list is left as it was for whoever still draws it.
    expect(old.typedChars).toHaveLength(2);
  });

  it('a finished run typed again after reset finishes again with new figures', () => {
    const { run } = play('ab', [['a', 0], ['b', 6000]]);
    run.reset();
    run.keyDown('a', 10000);
    expect(run.keyDown('b', 13000).finished).toEqual({ wpm: 8, accuracy: 100 });
  });

  it('key up empties the pressed key whatever was released', () => {
    const { run } = play('ab', [['Shift', 0]]);
    expect(run.keyUp()).toBe(true);
    expect(run.snapshot().pressedKey).toBe('');
    expect(run.keyUp()).toBe(false);
  });

  it('the snapshot object changes only when something in it does', () => {
    const run = new TypingRun('ab');
    const first = run.snapshot();
    expect(run.snapshot()).toBe(first);
    run.keyDown('Escape', 0);
    expect(run.snapshot()).toBe(first);
    run.keyDown('a', 0);
    const second = run.snapshot();
    expect(second).not.toBe(first);
    expect(second.currentPosition).toBe(1);
    run.keyDown('Shift', 0);
    expect(run.keyDown('Shift', 0).changed).toBe(false);
  });
});

describe('stopping where the run stands (a timed test)', () => {
  it('finishes with the characters typed so far over the time since the first key, and takes no more keys', () => {
    const run = new TypingRun('the cat sat');
    expect(run.stop(1000)).toBeNull();
    for (const [i, key] of [...'the cax'].entries()) run.keyDown(key, 1000 + i * 100);
    // Six correct characters and one error, in 6 s: 6 * 12000 / 6000 = 12 WPM.
    expect(run.stop(7000)).toEqual({ wpm: 12, accuracy: 83 });
    const s = run.snapshot();
    expect([s.finished, s.wpm, s.accuracy, s.wrongKeyPress]).toEqual([true, 12, 83, false]);
    expect(run.keyDown('t', 7100).runChanged).toBe(false);
    expect(run.stop(8000)).toBeNull();
  });
});
