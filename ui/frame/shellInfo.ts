// What the desktop shell tells the page before any of the page's scripts runs, as
// window.clavoraShell. In a plain browser there is none.

export interface ShellInfo {
  /** The folder that holds the user's progress. */
  readonly dataFolder: string | null;
  /** Set when progress cannot be saved there: why. */
  readonly storageProblem: string | null;
}

function text(v: unknown): string | null {
  return typeof v === 'string' && v !== '' ? v : null;
}

/** Reads the shell's object; anything missing or of another type reads as not told. */
export function readShellInfo(raw: unknown): ShellInfo {
  const o = typeof raw === 'object' && raw !== null ? (raw as Record<string, unknown>) : {};
  return { dataFolder: text(o.dataFolder), storageProblem: text(o.storageProblem) };
}
