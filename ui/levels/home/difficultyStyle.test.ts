import { describe, expect, it } from 'vitest';
import { Award, Flame, Keyboard, Target, Zap } from 'lucide-react';
import { difficultyStyle } from './difficultyStyle';

describe('difficultyStyle', () => {
  it.each([
    ['Beginner', 'text-emerald-400', Keyboard],
    ['Intermediate', 'text-amber-400', Zap],
    ['Advanced', 'text-orange-400', Flame],
    ['Expert', 'text-rose-400', Award],
    ['beginner', 'text-gray-400', Target],
    ['EXPERT', 'text-gray-400', Target],
    [' Advanced', 'text-gray-400', Target],
    ['', 'text-gray-400', Target],
    ['constructor', 'text-gray-400', Target],
    ['toString', 'text-gray-400', Target],
  ])('%j is drawn in %s', (difficulty, text, Icon) => {
    const style = difficultyStyle(difficulty);
    expect(style.text).toBe(text);
    expect(style.Icon).toBe(Icon);
  });
});
