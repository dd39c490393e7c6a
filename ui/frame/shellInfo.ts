// What the desktop shell tells the page before any of the page's scripts runs, as
// window.clavoraShell, and again whenever it changes (the "clavora-shell" event on the window).
// In a plain browser there is none.

export interface ShellInfo {
  /** The folder that holds the user's progress. */
  readonly dataFolder: string | null;
  /** Set when progress cannot be saved there: why. */
  readonly storageProblem: string | null;
  /** The disk was nearly full at start: stored progress is left on disk untouched, this run keeps nothing. */
  readonly storageOff: boolean;
  /** Bytes free while the disk is below the shell's safe margin; null when there is room. */
  readonly lowDiskFree: number | null;
  /** When progress was put back from the shell's last good copy at start: the copy's time (ISO 8601). */
  readonly restoredFrom: string | null;
  /** Each key the copy put back held, and its value's length: what the page must read to call it restored. */
  readonly restoredValues: ReadonlyMap<string, number> | null;
}

function text(v: unknown): string | null {
  return typeof v === 'string' && v !== '' ? v : null;
}

function lengths(v: unknown): ReadonlyMap<string, number> | null {
  if (typeof v !== 'object' || v === null || Array.isArray(v)) return null;
  const out = new Map<string, number>();
  for (const [key, length] of Object.entries(v)) {
    if (!Number.isSafeInteger(length) || (length as number) < 0) return null;
    out.set(key, length as number);
  }
  return out;
}

/** Reads the shell's object; anything missing or of another type reads as not told. */
export function readShellInfo(raw: unknown): ShellInfo {
  const o = typeof raw === 'object' && raw !== null ? (raw as Record<string, unknown>) : {};
  const free = o.lowDiskFree;
  return {
    dataFolder: text(o.dataFolder),
    storageProblem: text(o.storageProblem),
    storageOff: o.storageOff === true,
    lowDiskFree: typeof free === 'number' && Number.isFinite(free) && free >= 0 ? free : null,
    restoredFrom: text(o.restoredFrom),
    restoredValues: lengths(o.restoredValues),
  };
}

export const SHELL_EVENT = 'clavora-shell';

/**
 * The shell's latest word, for useSyncExternalStore. The shell puts a new object in place for each
 * change and then fires its event; the object is read again only when it is another one.
 */
export function createShellState(read: () => unknown, events: EventTarget) {
  let raw = read();
  let info = readShellInfo(raw);
  return {
    current(): ShellInfo {
      const now = read();
      if (now !== raw) {
        raw = now;
        info = readShellInfo(now);
      }
      return info;
    },
    subscribe(listener: () => void): () => void {
      events.addEventListener(SHELL_EVENT, listener);
      return () => events.removeEventListener(SHELL_EVENT, listener);
    },
  };
}
