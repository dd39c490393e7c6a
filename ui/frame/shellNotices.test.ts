import { describe, expect, it } from 'vitest';
import { readShellInfo } from './shellInfo';
import { diskNotice, formatBytes, formatMoment, restoredNotice } from './shellNotices';

describe('formatBytes', () => {
  it.each([
    [0, '0 bytes'],
    [1023, '1023 bytes'],
    [12 * 1024, '12 KB'],
    [31 * 1024 + 1000, '31 KB'],
    [1024 * 1024, '1.0 MB'],
    [16 * 1024 * 1024 - 1, '15.9 MB'],
    [3 * 1024 ** 3 + 500 * 1024 ** 2, '3.4 GB'],
  ])('%i bytes read "%s"', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });
});

describe('disk notices', () => {
  const info = (o: object) => readShellInfo({ dataFolder: '/d', ...o });
  it.each([
    ['room', {}, null],
    ['low while running', { lowDiskFree: 3 * 1024 * 1024 },
      'The disk is almost full: only 3.0 MB free. Free some space soon, or new results may not be saved.'],
    ['nearly full at start', { storageOff: true, lowDiskFree: 12 * 1024 },
      'The disk is almost full: only 12 KB free. Your progress is safe on disk, but it cannot be shown or saved until space is freed. Free some space, then close and reopen Clavora.'],
    ['space back after such a start', { storageOff: true, lowDiskFree: null },
      'Space is free again: close and reopen Clavora to see your progress and save new results.'],
  ])('%s', (_label, o, text) => {
    const n = diskNotice(info(o));
    expect(n && `${n.title} ${n.text}`).toBe(text);
  });

  it('a restored copy names its time in local time', () => {
    const at = new Date(2026, 11, 16, 22, 39, 5);
    expect(restoredNotice(info({ restoredFrom: at.toISOString() }), () => null)).toEqual({ text: 'Progress was restored from the copy of 16 December 2026, 22:39.', warn: false });
    expect(restoredNotice(info({}), () => null)).toBeNull();
    expect(formatMoment('not a time')).toBe('not a time');
  });

  it.each([
    ['every value read as the copy held it', { typingProgress: '{"1":{}}', keyStats: 'abc' }, null],
    ['a value the engine dropped', { typingProgress: '{"1":{}}' }, '“keyStats”'],
    ['a value of another length', { typingProgress: '{}', keyStats: 'abc' }, '“typingProgress”'],
    ['nothing at all', {}, '“keyStats”, “typingProgress”'],
  ])('a restore is called one only when the page reads what the copy held: %s', (_label, stored: Record<string, string>, missing) => {
    const at = new Date(2026, 11, 16, 22, 39, 5);
    const shell = info({ restoredFrom: at.toISOString(), restoredValues: { keyStats: 3, typingProgress: 8 } });
    const read = (key: string) => (Object.hasOwn(stored, key) ? stored[key]! : null);
    expect(restoredNotice(shell, read)).toEqual(
      missing === null
        ? { text: 'Progress was restored from the copy of 16 December 2026, 22:39.', warn: false }
        : { text: `The copy of 16 December 2026, 22:39 was put back, but its progress could not be read (${missing}). The copy is kept on disk.`, warn: true },
    );
  });
});
