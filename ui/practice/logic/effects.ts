// How much of the decorative motion the practice screens draw. "light" draws the same screens
// without backdrop blur, endless animation or eased per-key changes: what a machine rendering
// in software (no GPU) can draw at the typist's pace.

export type EffectsMode = 'full' | 'light';

/** The user's own choice, kept apart from the progress values. */
export const EFFECTS_KEY = 'effects';

/** A stored choice, or null when there is none or it is not one of the two modes. */
export function parseEffects(stored: string | null | undefined): EffectsMode | null {
  return stored === 'full' || stored === 'light' ? stored : null;
}

export interface EffectsSignals {
  /** The value stored under EFFECTS_KEY, if any. */
  readonly stored: string | null;
  /** The shell draws without a GPU. */
  readonly softwareRendering: boolean;
  /** The user asked the system for less motion. */
  readonly reducedMotion: boolean;
}

/** The user's stored choice wins; without one, software rendering or less motion means light. */
export function resolveEffects({ stored, softwareRendering, reducedMotion }: EffectsSignals): EffectsMode {
  return parseEffects(stored) ?? (softwareRendering || reducedMotion ? 'light' : 'full');
}

export function effectsButtonText(mode: EffectsMode): string {
  return mode === 'full' ? 'Effects: Full' : 'Effects: Light';
}

export function otherEffects(mode: EffectsMode): EffectsMode {
  return mode === 'full' ? 'light' : 'full';
}
