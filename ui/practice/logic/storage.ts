/** The part of the page's key-value store the progress stores need. Either call may throw. */
export interface KeyValueStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

/** A write the store took without an error but does not hold afterwards. */
export class WriteNotKept extends Error {
  constructor(readonly key: string) {
    super(`the storage did not keep the new value of ${key}`);
    this.name = 'WriteNotKept';
  }
}

/**
 * Writes `value` under `key` and reads it straight back: true when the store now holds exactly
 * that text. A full or read-only profile can make the page's store drop a write without raising
 * anything, and only the read-back shows it; callers treat false like a refused write. What
 * setItem throws is passed on; a read-back that throws counts as not kept.
 */
export function writeAndReadBack(storage: KeyValueStorage, key: string, value: string): boolean {
  storage.setItem(key, value);
  try {
    return storage.getItem(key) === value;
  } catch {
    return false;
  }
}

/**
 * The stores' one way to save: writes `value` and reads it back. A refused write, or one the
 * storage took and did not keep, goes to `failed` with its reason and gives false; never throws.
 */
export function saveKept(storage: KeyValueStorage, key: string, value: string, failed: (failure: unknown) => void): boolean {
  let failure: unknown;
  try {
    if (writeAndReadBack(storage, key, value)) return true;
    failure = new WriteNotKept(key);
  } catch (error) {
    failure = error;
  }
  failed(failure);
  return false;
}

/** What a stored value holds instead of an object, in words: "null", "an array", "text that is not JSON". */
function describeHolding(text: string): string | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return 'text that is not JSON';
  }
  if (parsed === null) return 'null';
  if (Array.isArray(parsed)) return 'an array';
  switch (typeof parsed) {
    case 'object':
      return null;
    case 'number':
      return 'a number';
    case 'string':
      return 'a string';
    case 'boolean':
      return parsed ? 'true' : 'false';
    default:
      return typeof parsed;
  }
}

/**
 * A progress value whose stored text cannot be used: no write may replace it, so nothing is saved
 * until the user decides. `holds` says what is there instead of an object.
 */
export class StoredValueUnusable extends Error {
  constructor(
    readonly key: string,
    readonly holds: string,
  ) {
    super(`the saved progress ("${key}") is damaged: it holds ${holds}, not an object`);
    this.name = 'StoredValueUnusable';
  }
}

/** The stored text under `key` when it is there and not a JSON object; null otherwise (or unreadable). */
export function unusableStoredValue(storage: KeyValueStorage, key: string): StoredValueUnusable | null {
  let text: string | null;
  try {
    text = storage.getItem(key);
  } catch {
    return null; // the store itself failing is reported where it is used
  }
  if (text === null) return null;
  const holds = describeHolding(text);
  return holds === null ? null : new StoredValueUnusable(key, holds);
}

/** Where the damaged text of `key` is kept: `<key>.unreadable`, then `.unreadable.2`, ... past any other text. */
export const asideKey = (key: string, n: number): string => (n === 1 ? `${key}.unreadable` : `${key}.unreadable.${n}`);

/**
 * Keeps the damaged text of `key` under its aside key (never over other text kept there earlier)
 * and starts the value afresh. Each write is read back; the original is replaced only once its
 * text is kept. Returns the aside key used; throws what the storage throws or WriteNotKept.
 */
export function setAsideUnusable(storage: KeyValueStorage, key: string): string {
  const text = storage.getItem(key);
  if (text === null) throw new WriteNotKept(key);
  let n = 1;
  for (let kept = storage.getItem(asideKey(key, n)); kept !== null && kept !== text; kept = storage.getItem(asideKey(key, n))) n++;
  const aside = asideKey(key, n);
  if (!writeAndReadBack(storage, aside, text)) throw new WriteNotKept(aside);
  if (!writeAndReadBack(storage, key, '{}')) throw new WriteNotKept(key);
  return aside;
}
