import type { Finger, LayoutId, ShapeId, ShapeKey } from './types';

type Spec = readonly [code: string, width: number, finger: Finger, extra?: Partial<ShapeKey>];

const HOME = { home: true } as const;
const HOMING = { home: true, homing: true } as const;

// Standard touch-typing fingers: each column of the main block belongs to one finger, the index
// fingers taking two columns each, the right pinky everything right of its column.
const NUMBER_ROW: readonly Spec[] = [
  ['Backquote', 1, 'lp'], ['Digit1', 1, 'lp'], ['Digit2', 1, 'lr'], ['Digit3', 1, 'lm'], ['Digit4', 1, 'li'],
  ['Digit5', 1, 'li'], ['Digit6', 1, 'li'], ['Digit7', 1, 'ri'], ['Digit8', 1, 'rm'], ['Digit9', 1, 'rr'],
  ['Digit0', 1, 'rp'], ['Minus', 1, 'rp'], ['Equal', 1, 'rp'], ['Backspace', 2, 'rp'],
];
const TOP_LETTERS: readonly Spec[] = [
  ['KeyQ', 1, 'lp'], ['KeyW', 1, 'lr'], ['KeyE', 1, 'lm'], ['KeyR', 1, 'li'], ['KeyT', 1, 'li'],
  ['KeyY', 1, 'ri'], ['KeyU', 1, 'ri'], ['KeyI', 1, 'rm'], ['KeyO', 1, 'rr'], ['KeyP', 1, 'rp'],
  ['BracketLeft', 1, 'rp'], ['BracketRight', 1, 'rp'],
];
const HOME_LETTERS: readonly Spec[] = [
  ['KeyA', 1, 'lp', HOME], ['KeyS', 1, 'lr', HOME], ['KeyD', 1, 'lm', HOME], ['KeyF', 1, 'li', HOMING],
  ['KeyG', 1, 'li'], ['KeyH', 1, 'ri'], ['KeyJ', 1, 'ri', HOMING], ['KeyK', 1, 'rm', HOME],
  ['KeyL', 1, 'rr', HOME], ['Semicolon', 1, 'rp', HOME], ['Quote', 1, 'rp'],
];
const BOTTOM_LETTERS: readonly Spec[] = [
  ['KeyZ', 1, 'lp'], ['KeyX', 1, 'lr'], ['KeyC', 1, 'lm'], ['KeyV', 1, 'li'], ['KeyB', 1, 'li'],
  ['KeyN', 1, 'ri'], ['KeyM', 1, 'ri'], ['Comma', 1, 'rm'], ['Period', 1, 'rr'], ['Slash', 1, 'rp'],
];
const SPACE_ROW: readonly Spec[] = [
  ['ControlLeft', 1.25, 'lp'], ['MetaLeft', 1.25, 'lp'], ['AltLeft', 1.25, 'th'], ['Space', 6.25, 'th'],
  ['AltRight', 1.25, 'th'], ['MetaRight', 1.25, 'rp'], ['ContextMenu', 1.25, 'rp'], ['ControlRight', 1.25, 'rp'],
];

// Every row is 15 units wide; on ISO the tall Enter takes 1.5 units of the top letter row and
// 1.25 of the home row, where it stands beside Backslash.
const ANSI: readonly (readonly Spec[])[] = [
  NUMBER_ROW,
  [['Tab', 1.5, 'lp'], ...TOP_LETTERS, ['Backslash', 1.5, 'rp']],
  [['CapsLock', 1.75, 'lp'], ...HOME_LETTERS, ['Enter', 2.25, 'rp']],
  [['ShiftLeft', 2.25, 'lp'], ...BOTTOM_LETTERS, ['ShiftRight', 2.75, 'rp']],
  SPACE_ROW,
];
const ISO: readonly (readonly Spec[])[] = [
  NUMBER_ROW,
  [['Tab', 1.5, 'lp'], ...TOP_LETTERS, ['Enter', 1.5, 'rp', { tall: true }]],
  [['CapsLock', 1.75, 'lp'], ...HOME_LETTERS, ['Backslash', 1, 'rp']],
  [['ShiftLeft', 1.25, 'lp'], ['IntlBackslash', 1, 'lp'], ...BOTTOM_LETTERS, ['ShiftRight', 2.75, 'rp']],
  SPACE_ROW,
];

// Colemak-DH is typed with the left hand's bottom row angled: each key by the finger of the column
// to its right, which leaves the ANSI pinky without a bottom-row key.
const ANGLED: Readonly<Record<ShapeId, Readonly<Record<string, Finger>>>> = {
  ansi: { KeyZ: 'lr', KeyX: 'lm', KeyC: 'li', KeyV: 'li', KeyB: 'li' },
  iso: { IntlBackslash: 'lp', KeyZ: 'lr', KeyX: 'lm', KeyC: 'li', KeyV: 'li', KeyB: 'li' },
};

function freezeRows(rows: readonly (readonly Spec[])[], fingers: Readonly<Record<string, Finger>>) {
  return Object.freeze(
    rows.map((row) =>
      Object.freeze(
        row.map(([code, width, finger, extra]) => Object.freeze({ code, width, finger: fingers[code] ?? finger, ...extra })),
      ),
    ),
  );
}

const cache = new Map<string, readonly (readonly ShapeKey[])[]>();

/** The five rows of a keyboard of `shape`, left to right, with the fingers that type each key on `layout`. */
export function shapeRows(shape: ShapeId, layout: LayoutId): readonly (readonly ShapeKey[])[] {
  const angled = layout === 'colemak-dh';
  const cacheKey = `${shape}/${angled ? 'angled' : 'straight'}`;
  let rows = cache.get(cacheKey);
  if (!rows) {
    rows = freezeRows(shape === 'iso' ? ISO : ANSI, angled ? ANGLED[shape] : {});
    cache.set(cacheKey, rows);
  }
  return rows;
}
