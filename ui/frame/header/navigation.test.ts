import { describe, expect, it } from 'vitest';
import { isActive } from './navigation';

describe('isActive', () => {
  it.each([
    ['/', '/', true],
    ['/', '/stories', false],
    ['/', '/level/3', false],
    ['/stories', '/stories', true],
    ['/stories', '/stories/', true],
    ['/stories', '/stories/gemma/2', true],
    ['/stories', '/level/3', false],
    ['/stories', '/', false],
    ['/stories', '/progress', false],
    ['/progress', '/progress', true],
    ['/progress', '/practice', true],
    ['/progress', '/practice/', true],
    ['/progress', '/stories/progress', false],
    ['/progress', '/', false],
    ['/', '/progress', false],
    ['/custom', '/custom', true],
    ['/custom', '/custom/', true],
    ['/custom', '/test', false],
    ['/test', '/test/', true],
    ['/test', '/progress', false],
  ])('target %s at %s → %s', (target, path, expected) => {
    expect(isActive(target, path)).toBe(expected);
  });
});
