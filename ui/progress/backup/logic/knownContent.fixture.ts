import type { KnownContent } from './entries';
import { dayKey } from '../../../practice/logic/keyStats';

/** A small catalogue and story index for reading backups in tests: levels 1 to 12 of 5 sublevels. */
export const KNOWN: KnownContent = {
  levels: new Map(Array.from({ length: 12 }, (_, i) => [String(i + 1), 5])),
  stories: new Map([
    ['the tiger king', { name: 'The Tiger King', chapters: 5 }],
    ['alice', { name: 'Alice', chapters: 3 }],
    ['bob', { name: 'Bob', chapters: 4 }],
  ]),
};

export const utcDay = (ms: number) => dayKey(ms, 0);
