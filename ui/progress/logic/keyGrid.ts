// Moving through a drawn keyboard with the arrow keys, as through a grid: rows are centred and
// keys differ in width, so "up" and "down" go to the key nearest above or below, not to the key
// of the same index.

/** A key as drawn: its width in key units, and whether it can be moved to. */
export interface GridKey {
  readonly units: number;
  readonly cell: boolean;
}

export interface GridPlace {
  readonly row: number;
  readonly col: number;
}

export type GridMove = 'left' | 'right' | 'up' | 'down' | 'rowStart' | 'rowEnd' | 'first' | 'last';

/** The move a key press asks for, or null for any other key. */
export function moveOfKey(key: string, ctrl: boolean): GridMove | null {
  switch (key) {
    case 'ArrowLeft':
      return 'left';
    case 'ArrowRight':
      return 'right';
    case 'ArrowUp':
      return 'up';
    case 'ArrowDown':
      return 'down';
    case 'Home':
      return ctrl ? 'first' : 'rowStart';
    case 'End':
      return ctrl ? 'last' : 'rowEnd';
    default:
      return null;
  }
}

/** The horizontal centre of each key, from the centre of its (centred) row. */
function centres(row: readonly GridKey[]): number[] {
  const width = row.reduce((sum, k) => sum + k.units, 0);
  let x = -width / 2;
  return row.map((k) => {
    const c = x + k.units / 2;
    x += k.units;
    return c;
  });
}

const cellsOf = (row: readonly GridKey[]) => row.flatMap((k, col) => (k.cell ? [col] : []));

/** The cell of `row` nearest to the horizontal position `x`; the left one of two as near. */
function nearestIn(rows: readonly (readonly GridKey[])[], row: number, x: number): GridPlace | null {
  const cs = centres(rows[row]!);
  let best: number | null = null;
  // Widths in thirds of a unit and such do not add up exactly: a tie within rounding stays a tie.
  for (const col of cellsOf(rows[row]!)) if (best === null || Math.abs(cs[col]! - x) < Math.abs(cs[best]! - x) - 1e-9) best = col;
  return best === null ? null : { row, col: best };
}

/** The first cell of the grid, or null when it has none. */
export function firstCell(rows: readonly (readonly GridKey[])[]): GridPlace | null {
  for (let row = 0; row < rows.length; row++) {
    const col = cellsOf(rows[row]!)[0];
    if (col !== undefined) return { row, col };
  }
  return null;
}

/**
 * Where a move from `at` lands; the same place when there is nowhere to go (the edges stop, as
 * in a grid). Rows without cells are passed over.
 */
export function moveIn(rows: readonly (readonly GridKey[])[], at: GridPlace, move: GridMove): GridPlace {
  const inRow = cellsOf(rows[at.row] ?? []);
  const i = inRow.indexOf(at.col);
  if (i === -1) return firstCell(rows) ?? at;
  switch (move) {
    case 'left':
      return i > 0 ? { row: at.row, col: inRow[i - 1]! } : at;
    case 'right':
      return i < inRow.length - 1 ? { row: at.row, col: inRow[i + 1]! } : at;
    case 'rowStart':
      return { row: at.row, col: inRow[0]! };
    case 'rowEnd':
      return { row: at.row, col: inRow.at(-1)! };
    case 'first':
      return firstCell(rows) ?? at;
    case 'last':
      for (let row = rows.length - 1; row >= 0; row--) {
        const col = cellsOf(rows[row]!).at(-1);
        if (col !== undefined) return { row, col };
      }
      return at;
    case 'up':
    case 'down': {
      const x = centres(rows[at.row]!)[at.col]!;
      const step = move === 'up' ? -1 : 1;
      for (let row = at.row + step; row >= 0 && row < rows.length; row += step) {
        const found = nearestIn(rows, row, x);
        if (found) return found;
      }
      return at;
    }
  }
}
