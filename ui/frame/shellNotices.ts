// The words of the notices that follow what the shell says about the disk and the stored progress.
import type { ShellInfo } from './shellInfo';

/** A size as people read it: "512 bytes", "12 KB", "3.4 MB", "1.2 GB" (1 KB = 1024 bytes). */
export function formatBytes(bytes: number): string {
  if (bytes < 1024) return `${bytes} bytes`;
  if (bytes < 1024 * 1024) return `${Math.floor(bytes / 1024)} KB`;
  const units = ['MB', 'GB', 'TB'];
  let value = bytes / (1024 * 1024);
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit++;
  }
  // One decimal, cut rather than rounded up, so that the figure never claims more room than there is.
  return `${(Math.floor(value * 10) / 10).toFixed(1)} ${units[unit]}`;
}

const MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'];

/** A moment in local time, e.g. "16 December 2026, 22:39"; the text itself when it is no time. */
export function formatMoment(iso: string): string {
  const d = new Date(iso);
  if (Number.isNaN(d.getTime())) return iso;
  const two = (n: number) => String(n).padStart(2, '0');
  return `${d.getDate()} ${MONTHS[d.getMonth()]} ${d.getFullYear()}, ${two(d.getHours())}:${two(d.getMinutes())}`;
}

export interface DiskNotice {
  /** Stable for one situation: a dismissed notice stays away until the situation changes. */
  readonly id: string;
  readonly title: string;
  readonly text: string;
}

/** What to say about the disk, or null when there is nothing to say. */
export function diskNotice(info: ShellInfo): DiskNotice | null {
  const free = info.lowDiskFree;
  if (info.storageOff) {
    return free !== null
      ? {
          id: 'off-low',
          title: 'The disk is almost full:',
          text: `only ${formatBytes(free)} free. Your progress is safe on disk, but it cannot be shown or saved until space is freed. Free some space, then close and reopen Clavora.`,
        }
      : {
          id: 'off-room',
          title: 'Space is free again:',
          text: 'close and reopen Clavora to see your progress and save new results.',
        };
  }
  if (free === null) return null;
  return {
    id: 'low',
    title: 'The disk is almost full:',
    text: `only ${formatBytes(free)} free. Free some space soon, or new results may not be saved.`,
  };
}

/**
 * The line about progress put back from the copy, or null. It says "restored" only when the page
 * reads every value the copy held (the shell lists them with their lengths); otherwise the copy was
 * put back but the engine did not take it, and the line says so as a warning.
 */
export function restoredNotice(info: ShellInfo, read: (key: string) => string | null): { text: string; warn: boolean } | null {
  if (!info.restoredFrom) return null;
  const moment = formatMoment(info.restoredFrom);
  const missing = [...(info.restoredValues ?? [])].filter(([key, length]) => read(key)?.length !== length).map(([key]) => key);
  if (missing.length === 0) return { text: `Progress was restored from the copy of ${moment}.`, warn: false };
  return {
    text: `The copy of ${moment} was put back, but its progress could not be read (${missing.map((k) => `“${k}”`).join(', ')}). The copy is kept on disk.`,
    warn: true,
  };
}
