import { describe, expect, it } from 'vitest';
import { effectsButtonText, otherEffects, parseEffects, resolveEffects } from './effects';

describe('effects mode', () => {
  it.each([
    // stored, software, reduced motion -> mode
    [null, false, false, 'full'],
    [null, true, false, 'light'],
    [null, false, true, 'light'],
    ['full', true, true, 'full'],
    ['light', false, false, 'light'],
    ['Light', true, false, 'light'],
    ['Light', false, false, 'full'],
    ['', false, false, 'full'],
    ['{"x":1}', true, false, 'light'],
  ] as const)('stored %j, software %s, reduced %s -> %s', (stored, softwareRendering, reducedMotion, expected) => {
    expect(resolveEffects({ stored, softwareRendering, reducedMotion })).toBe(expected);
  });

  it('reads only the two modes back', () => {
    expect([parseEffects('full'), parseEffects('light'), parseEffects('LIGHT'), parseEffects(undefined)]).toEqual(['full', 'light', null, null]);
  });

  it('labels the control with the mode in force and toggles', () => {
    expect([effectsButtonText('full'), effectsButtonText('light')]).toEqual(['Effects: Full', 'Effects: Light']);
    expect([otherEffects('full'), otherEffects('light')]).toEqual(['light', 'full']);
  });
});
