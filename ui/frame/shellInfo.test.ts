import { expect, it } from 'vitest';
import { readShellInfo } from './shellInfo';

it.each([
  ['a plain browser', undefined, { dataFolder: null, storageProblem: null }],
  ['a folder that can be written', { dataFolder: '/home/ann/.local/share/org.zerin.clavora', storageProblem: null },
    { dataFolder: '/home/ann/.local/share/org.zerin.clavora', storageProblem: null }],
  ['a folder that cannot', { dataFolder: '/ro', storageProblem: 'the disk is full' }, { dataFolder: '/ro', storageProblem: 'the disk is full' }],
  ['other types and empty text', { dataFolder: 7, storageProblem: '' }, { dataFolder: null, storageProblem: null }],
  ['not an object', 'x', { dataFolder: null, storageProblem: null }],
])('%s', (_label, raw, info) => {
  expect(readShellInfo(raw)).toEqual(info);
});
