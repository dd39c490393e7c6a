import { describe, expect, it } from 'vitest';
import { moveIn, moveOfKey, type GridKey, type GridMove, type GridPlace } from './keyGrid';

const key = (units = 1): GridKey => ({ units, cell: true });
const plain = (units = 1): GridKey => ({ units, cell: false });

// Centred rows of unequal keys, as a keyboard draws them:
//   a  b  c  [ wide ]          centres -2, -1, 0, 1.5
//   [ wide ]  d  e  f          centres -1.5, 0, 1, 2
//   [      space      ]        centre 0
const ROWS = [[key(), key(), key(), plain(2)], [plain(2), key(), key(), key()], [key(5)]];
const A = { row: 0, col: 0 };
const B = { row: 0, col: 1 };
const C = { row: 0, col: 2 };
const D = { row: 1, col: 1 };
const E = { row: 1, col: 2 };
const F = { row: 1, col: 3 };
const SPACE = { row: 2, col: 0 };

describe('moving through the keyboard as a grid', () => {
  it.each<[string, GridPlace, GridMove, GridPlace]>([
    ['right to the next key', A, 'right', B],
    ['right stops before a key that is not a cell', C, 'right', C],
    ['left stops at the row start', D, 'left', D],
    ['down to the nearest key below, not the same index', C, 'down', D],
    ['down from the row start to the nearest cell', A, 'down', D],
    ['up from the row end to the nearest key above', F, 'up', C],
    ['down onto a wide key under several', E, 'down', SPACE],
    ['down from the last row stays', SPACE, 'down', SPACE],
    ['up from the first row stays', B, 'up', B],
    ['up from a wide key to the key over its centre', SPACE, 'up', D],
    ['Home to the row start', F, 'rowStart', D],
    ['End to the row end', D, 'rowEnd', F],
    ['Ctrl+Home to the first key', F, 'first', A],
    ['Ctrl+End to the last key', A, 'last', SPACE],
    ['from a place that is no cell to the first key', { row: 0, col: 3 }, 'left', A],
  ])('%s', (_, from, move, to) => {
    expect(moveIn(ROWS, from, move)).toEqual(to);
  });

  it('passes over a row without cells', () => {
    const rows = [[key()], [plain(3)], [key()]];
    expect(moveIn(rows, { row: 0, col: 0 }, 'down')).toEqual({ row: 2, col: 0 });
    expect(moveIn(rows, { row: 2, col: 0 }, 'up')).toEqual({ row: 0, col: 0 });
  });

  it.each<[string, boolean, GridMove | null]>([
    ['ArrowLeft', false, 'left'],
    ['ArrowRight', false, 'right'],
    ['ArrowUp', false, 'up'],
    ['ArrowDown', false, 'down'],
    ['Home', false, 'rowStart'],
    ['End', false, 'rowEnd'],
    ['Home', true, 'first'],
    ['End', true, 'last'],
    ['Tab', false, null],
    ['a', false, null],
  ])('%s (Ctrl %s) asks for %s', (k, ctrl, move) => {
    expect(moveOfKey(k, ctrl)).toBe(move);
  });
});
