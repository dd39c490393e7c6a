import { describe, expect, it } from 'vitest';
import { stepDecorations, type StepHost } from './steppedDecorations';

/** Just what the stepper reads and sets of an animation. */
class FakeAnimation {
  playState: AnimationPlayState = 'running';
  constructor(
    public currentTime: number | null,
    private iterations: number,
  ) {}
  effect = { getTiming: () => ({ iterations: this.iterations }) };
  pause() {
    this.playState = 'paused';
  }
  play() {
    this.playState = 'running';
  }
}

function setup(animations: FakeAnimation[]) {
  let now = 1000;
  let resting = false;
  let tick = () => {};
  let stopped = false;
  const host: StepHost = {
    animations: () => animations as unknown as Animation[],
    now: () => now,
    resting: () => resting,
    every: (_ms, t) => {
      tick = t;
      return () => (stopped = true);
    },
  };
  const stop = stepDecorations(host);
  return {
    step(ms: number) {
      now += ms;
      tick();
    },
    rest(on: boolean) {
      resting = on;
    },
    stop,
    stopped: () => stopped,
  };
}

describe('stepped decorations', () => {
  it('holds endless animations and moves them on by the time passed at each step; finite ones run on', () => {
    const stars = new FakeAnimation(500, Infinity);
    const entrance = new FakeAnimation(100, 1);
    const s = setup([stars, entrance]);
    expect([stars.playState, entrance.playState]).toEqual(['paused', 'running']);
    s.step(250);
    s.step(300);
    expect(stars.currentTime).toBe(1050);
    expect(entrance.currentTime).toBe(100);
  });

  it('keeps them where they are while the decorations rest, and goes on from there afterwards', () => {
    const stars = new FakeAnimation(0, Infinity);
    const s = setup([stars]);
    s.step(250);
    s.rest(true);
    s.step(250);
    expect([stars.playState, stars.currentTime]).toEqual(['paused', 250]);
    s.rest(false);
    s.step(250);
    expect(stars.currentTime).toBe(500);
    // The stylesheet lets one run again when it no longer pauses it: held again from where it is.
    stars.play();
    stars.currentTime = 600;
    s.step(250);
    expect([stars.playState, stars.currentTime]).toEqual(['paused', 850]);
  });

  it('takes up an animation that appears later from where it has run to, and lets them all run at the stop', () => {
    const list = [new FakeAnimation(0, Infinity)];
    const s = setup(list);
    const confetti = new FakeAnimation(40, Infinity);
    list.push(confetti);
    s.step(250);
    expect([confetti.playState, confetti.currentTime]).toEqual(['paused', 40]);
    s.step(250);
    expect(confetti.currentTime).toBe(290);
    s.stop();
    expect(s.stopped()).toBe(true);
    expect(list.map((a) => a.playState)).toEqual(['running', 'running']);
  });
});
