import { useSyncExternalStore } from 'react';
import { MotionGlobalConfig } from 'motion/react';
import { EFFECTS_KEY, parseEffects, resolveEffects, type EffectsMode } from './logic/effects';

// The mode lives on the root element, where the stylesheet reads it, and in motion's global
// switch, which every animation consults when it starts.

const listeners = new Set<() => void>();
let mode: EffectsMode = 'full';
let resolveNow: () => EffectsMode = () => 'full';

function readStored(): string | null {
  try {
    return window.localStorage.getItem(EFFECTS_KEY);
  } catch {
    return null; // a profile that refuses storage: the default applies
  }
}

function apply(next: EffectsMode): void {
  mode = next;
  document.documentElement.dataset.effects = next;
  MotionGlobalConfig.skipAnimations = next === 'light';
  for (const l of listeners) l();
}

/** Whether the shell marked the page as drawn without a GPU (set before any script runs). */
export function softwareRendering(): boolean {
  return document.documentElement.dataset.renderer === 'software';
}

/** Decides the mode before the first screen is drawn; the shell's mark is already on the root. */
export function startEffects(): void {
  const media = window.matchMedia?.('(prefers-reduced-motion: reduce)');
  const resolve = () =>
    resolveEffects({
      stored: readStored(),
      softwareRendering: softwareRendering(),
      reducedMotion: media?.matches ?? false,
    });
  resolveNow = resolve;
  apply(resolve());
  // A system setting that changes while no choice is stored takes effect at once.
  media?.addEventListener?.('change', () => apply(resolve()));
}

/** The user's choice from the effects control: applied at once and remembered. */
export function chooseEffects(next: EffectsMode): void {
  try {
    window.localStorage.setItem(EFFECTS_KEY, next);
  } catch {
    // Not remembered, but still applied for this session.
  }
  apply(parseEffects(next) ?? 'full');
}

/** The stored choice was changed from outside the effects control (a restored backup). */
export function refreshEffects(): void {
  apply(resolveNow());
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useEffectsMode(): EffectsMode {
  return useSyncExternalStore(subscribe, () => mode);
}
