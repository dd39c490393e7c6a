/** The keyboard layouts Clavora can teach and emulate. */
export type LayoutId = 'us' | 'uk' | 'dvorak' | 'colemak' | 'colemak-dh' | 'workman' | 'de' | 'fr' | 'es' | 'it';

/** Physical keyboard shapes: ANSI (long left Shift, one-row Enter) and ISO (extra key, two-row Enter). */
export type ShapeId = 'ansi' | 'iso';

/** Left/right pinky, ring, middle, index, and the thumbs. */
export type Finger = 'lp' | 'lr' | 'lm' | 'li' | 'ri' | 'rm' | 'rr' | 'rp' | 'th';

/** A key's four levels: plain, Shift, AltGr, Shift+AltGr. */
export type KeyLevel = 'base' | 'shift' | 'altgr' | 'altgrShift';

/**
 * What one physical key types. A level that is a dead key (it types nothing by itself, it marks
 * the next letter) holds the empty string and is named in `dead` by its keysym, e.g. "dead_acute".
 */
export interface KeyChars {
  readonly base: string;
  readonly shift: string;
  readonly altgr?: string;
  readonly altgrShift?: string;
  readonly dead?: Readonly<Partial<Record<KeyLevel, string>>>;
}

export interface Layout {
  readonly id: LayoutId;
  /** "US QWERTY", "Dvorak", "German QWERTZ", ... */
  readonly name: string;
  readonly defaultShape: ShapeId;
  /** The keyboard shape this table is typed on; the default shape where not given. */
  readonly shape?: ShapeId;
  /** Keyed by `KeyboardEvent.code`; the table for `shape`. */
  readonly keys: Readonly<Record<string, KeyChars>>;
  /** Tables for the other shape where the layout's keys differ on it (Colemak-DH on ISO). */
  readonly shapeKeys?: Readonly<Partial<Record<ShapeId, Readonly<Record<string, KeyChars>>>>>;
}

export interface ShapeKey {
  readonly code: string;
  /** In key units, 1 = a letter key. */
  readonly width: number;
  readonly finger: Finger;
  /** Bump on the index fingers' home keys. */
  readonly homing?: boolean;
  /** The finger's resting key. */
  readonly home?: boolean;
  /** ISO Enter, over two rows. */
  readonly tall?: boolean;
}
