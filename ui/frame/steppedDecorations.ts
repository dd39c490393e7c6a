// Without a GPU every frame of an endless decoration (the stars, the logo's gradient, the home
// screen's dots and halo, the completion panel's confetti) is drawn in software, and so are the
// glass panels' blurs over whatever moved: left running, they kept a core busy on a screen at
// rest. There, full effects advance them instead in steps, all in the same step, so that each
// step is one redraw. Every step shows a frame the running animation would show at that moment:
// a still picture of the screen looks the same.

/**
 * Time between two steps. A step redraws the whole window with its blurs, 60-100 ms of processor
 * time in software whichever decorations move: at 250 ms the home screen still took a fifth of a
 * core at rest, at 2 s 4-5 % on the home screen and the completion panel.
 */
export const STEP_MS = 2000;

/** The clock and timers the stepper uses; the page's own by default, fakes in tests. */
export interface StepHost {
  animations(): readonly Animation[];
  now(): number;
  /** Whether the decorations rest now (a key was just pressed, or a typing text is on screen). */
  resting(): boolean;
  every(ms: number, tick: () => void): () => void;
}

const endless = (a: Animation) => a.effect?.getTiming().iterations === Infinity;

/**
 * Holds every endless animation still and moves it on by the time passed at each step, except
 * while the decorations rest, when they stay where they are. Returns the stop, which lets the
 * animations run on their own again.
 */
export function stepDecorations(host: StepHost, stepMs = STEP_MS): () => void {
  const held = new Set<Animation>();
  let last = host.now();
  const tick = () => {
    const now = host.now();
    const passed = now - last;
    last = now;
    // Resting while keys are typed: not even a look at the animations, which would cost the
    // keys a recalculation of styles.
    if (host.resting()) return;
    const current = host.animations().filter(endless);
    // Those of a screen that has gone are let go.
    for (const a of held) if (!current.includes(a)) held.delete(a);
    for (const a of current) {
      // Held by the script: one the stylesheet had paused would otherwise run again when the
      // stylesheet lets it.
      if (a.playState === 'running') a.pause();
      if (!held.has(a)) {
        // A new one ran on its own since it began: it goes on from there.
        held.add(a);
        continue;
      }
      const t = a.currentTime;
      if (typeof t === 'number') a.currentTime = t + passed;
    }
  };
  tick();
  const stop = host.every(stepMs, tick);
  return () => {
    stop();
    for (const a of held) if (a.playState === 'paused') a.play();
  };
}

/** The page's animations, clock and timer; resting is marked on the root element. */
export function pageStepHost(root: HTMLElement = document.documentElement): StepHost {
  return {
    animations: () => document.getAnimations(),
    now: () => performance.now(),
    resting: () => root.hasAttribute('data-typing') || root.hasAttribute('data-run-open'),
    every: (ms, tick) => {
      const id = setInterval(tick, ms);
      return () => clearInterval(id);
    },
  };
}
