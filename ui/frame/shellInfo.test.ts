import { expect, it } from 'vitest';
import { createShellState, readShellInfo, SHELL_EVENT } from './shellInfo';

const none = { dataFolder: null, storageProblem: null, storageOff: false, lowDiskFree: null, restoredFrom: null, restoredValues: null };

it.each([
  ['a plain browser', undefined, none],
  ['a folder that can be written', { dataFolder: '/home/ann/.local/share/org.zerin.clavora', storageProblem: null },
    { ...none, dataFolder: '/home/ann/.local/share/org.zerin.clavora' }],
  ['a folder that cannot', { dataFolder: '/ro', storageProblem: 'the disk is full' }, { ...none, dataFolder: '/ro', storageProblem: 'the disk is full' }],
  ['a nearly full disk at start', { dataFolder: '/d', storageOff: true, lowDiskFree: 12288 },
    { ...none, dataFolder: '/d', storageOff: true, lowDiskFree: 12288 }],
  ['a copy put back', { restoredFrom: '2026-12-16T22:39:00Z', lowDiskFree: null }, { ...none, restoredFrom: '2026-12-16T22:39:00Z' }],
  ['the values a copy held', { restoredFrom: '2026-12-16T22:39:00Z', restoredValues: JSON.parse('{"__proto__": 3, "typingProgress": 218}') },
    { ...none, restoredFrom: '2026-12-16T22:39:00Z', restoredValues: new Map([['__proto__', 3], ['typingProgress', 218]]) }],
  ['lengths that are no counts', { restoredValues: { a: -1 } }, none],
  ['lengths that are no numbers', { restoredValues: { a: '3' } }, none],
  ['other types and empty text', { dataFolder: 7, storageProblem: '', storageOff: 'yes', lowDiskFree: -1, restoredFrom: 5 }, none],
  ['a free size that is no number', { lowDiskFree: '12' }, none],
  ['not an object', 'x', none],
])('%s', (_label, raw, info) => {
  expect(readShellInfo(raw)).toEqual(info);
});

it('the shell state follows the shell event, and stops when unsubscribed', () => {
  let raw: unknown = { lowDiskFree: null };
  const events = new EventTarget();
  const state = createShellState(() => raw, events);
  let heard = 0;
  const first = state.current();
  expect(state.current()).toBe(first); // the same object while nothing changed
  const stop = state.subscribe(() => heard++);
  raw = { lowDiskFree: 1024 };
  events.dispatchEvent(new Event(SHELL_EVENT));
  expect([heard, state.current().lowDiskFree]).toEqual([1, 1024]);
  stop();
  raw = { lowDiskFree: null };
  events.dispatchEvent(new Event(SHELL_EVENT));
  expect(heard).toBe(1);
});
