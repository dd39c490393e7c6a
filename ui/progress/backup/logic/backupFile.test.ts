import { describe, expect, it } from 'vitest';
import { backupFileName, backupText, parseBackup, readStoredValues, type Backup } from './backupFile';
import type { KeyValueStorage } from '../../../practice/logic/storage';

function storageOf(entries: Record<string, string>): KeyValueStorage {
  const map = new Map(Object.entries(entries));
  return { getItem: (k) => map.get(k) ?? null, setItem: (k, v) => void map.set(k, v) };
}

const typing = '{"3":{"completed":false,"currentSublevel":2,"completedSublevels":2,"lastUpdated":"2026-01-02T03:04:05.000Z"}}';
const story = '{"the tiger king":{"chapter-1":{"completed":true,"currentSublevel":0,"wpm":41,"accuracy":97,"lastCompleted":"2026-02-01T10:00:00.000Z"}}}';
const stats = '{"version":1,"layouts":{"us":{"base":{},"runs":[["2026-02-01T10:00:00.000Z","level 1, sublevel 1",30000,40,95,100,{"a":[3,250.5,"s"]}]],"days":{}}}}';

function file(overrides: Record<string, unknown>, data: Record<string, unknown> = {}): string {
  return JSON.stringify({ format: 'clavora-progress', version: 1, savedAt: '2026-12-16T22:40:00.000Z', app: '0.1.0', data, ...overrides });
}

describe('the backup file', () => {
  it('lists the envelope first, then the values in a fixed order, pretty-printed, each as stored', () => {
    const values = readStoredValues(storageOf({ effects: 'light', keyStats: stats, storyProgress: story, typingProgress: typing }));
    const text = backupText(values, new Date('2026-12-16T22:40:00Z'), '0.1.0');
    expect(text).toBe(
      [
        '{',
        '  "format": "clavora-progress",',
        '  "version": 1,',
        '  "savedAt": "2026-12-16T22:40:00.000Z",',
        '  "app": "0.1.0",',
        '  "data": {',
        '    "typingProgress": {',
        '      "3": {',
        '        "completed": false,',
        '        "currentSublevel": 2,',
        '        "completedSublevels": 2,',
        '        "lastUpdated": "2026-01-02T03:04:05.000Z"',
        '      }',
        '    },',
        '    "storyProgress": {',
        '      "the tiger king": {',
        '        "chapter-1": {',
        '          "completed": true,',
        '          "currentSublevel": 0,',
        '          "wpm": 41,',
        '          "accuracy": 97,',
        '          "lastCompleted": "2026-02-01T10:00:00.000Z"',
        '        }',
        '      }',
        '    },',
        '    "keyStats": {',
        '      "version": 1,',
        '      "layouts": {',
        '        "us": {',
        '          "base": {},',
        '          "runs": [',
        '            [',
        '              "2026-02-01T10:00:00.000Z",',
        '              "level 1, sublevel 1",',
        '              30000,',
        '              40,',
        '              95,',
        '              100,',
        '              {',
        '                "a": [',
        '                  3,',
        '                  250.5,',
        '                  "s"',
        '                ]',
        '              }',
        '            ]',
        '          ],',
        '          "days": {}',
        '        }',
        '      }',
        '    },',
        '    "effects": "light"',
        '  }',
        '}',
        '',
      ].join('\n'),
    );
    const parsed = parseBackup(text);
    expect(parsed.ok).toBe(true);
    const backup = (parsed as { backup: Backup }).backup;
    // What is read back stores the very same texts.
    expect([JSON.stringify(backup.data.typingProgress), JSON.stringify(backup.data.storyProgress), JSON.stringify(backup.data.keyStats), backup.data.effects]).toEqual([
      typing,
      story,
      stats,
      'light',
    ]);
  });

  it('keeps a stored value no screen can read as its text, and never restores it', () => {
    const values = readStoredValues(storageOf({ typingProgress: '{"3": broken', storyProgress: '[1,2]', keyStats: '{"version":9}', effects: 'sparkly' }));
    expect(values.data).toEqual({});
    expect(values.unreadable).toEqual({ typingProgress: '{"3": broken', storyProgress: '[1,2]', keyStats: '{"version":9}', effects: 'sparkly' });
    const parsed = parseBackup(backupText(values, new Date(0), '0.1.0'));
    expect(parsed).toMatchObject({ ok: true, backup: { data: {}, unreadable: values.unreadable } });
  });

  it('a store that cannot be reached gives an empty backup, not an exception', () => {
    const throwing: KeyValueStorage = {
      getItem: () => {
        throw new Error('SecurityError');
      },
      setItem: () => {},
    };
    expect(readStoredValues(throwing)).toEqual({ data: {}, unreadable: {} });
  });

  it('is named by the local date', () => {
    expect(backupFileName(new Date(2027, 0, 5, 23, 59))).toBe('clavora-progress-2027-01-05.json');
  });
});

describe('reading a backup refuses, naming what is wrong', () => {
  const cases: Array<[string, string, RegExp]> = [
    ['an empty file', '  \n', /^The file is empty\.$/],
    ['text that is not JSON', '{"format": "clavora-progress", ', /^This is not a Clavora backup: the file is not valid JSON \(.+\)\.$/],
    ['a JSON list', '[1, 2]', /does not say "format": "clavora-progress"/],
    ['another format', file({ format: 'other-app' }), /does not say "format": "clavora-progress"/],
    ['no version', file({ version: undefined }), /no valid format version/],
    ['a version as text', file({ version: '1' }), /no valid format version/],
    ['version 0', file({ version: 0 }), /no valid format version/],
    ['a newer version', file({ version: 2 }), /^The backup was made by a newer Clavora \(format version 2\); this one reads version 1\. Update Clavora/],
    ['a date that is no time', file({ savedAt: 'yesterday' }), /"savedAt"\) is not a valid time/],
    ['an impossible date', file({ savedAt: '2026-13-45T99:00:00.000Z' }), /"savedAt"\) is not a valid time/],
    ['no maker', file({ app: 3 }), /which Clavora made it \("app"\)/],
    ['no data', file({ data: undefined }), /^The backup holds no progress: "data" is missing, not an object\.$/],
    ['data as a list', file({ data: [] }), /"data" is a list, not an object/],
    ['an unknown value', file({}, { typingProgress: {}, scores: {} }), /holds "scores", which this version of Clavora does not know/],
    ['level progress as a list', file({}, { typingProgress: [] }), /level progress \("typingProgress"\) is a list, not an object/],
    ['level progress as text', file({}, { typingProgress: typing }), /level progress \("typingProgress"\) is a text, not an object/],
    ['story progress as null', file({}, { storyProgress: null }), /story progress \("storyProgress"\) is null, not an object/],
    [
      'statistics their own reader refuses',
      file({}, { keyStats: { version: 1, layouts: { us: { base: {}, runs: [['yesterday', 'level 1', 1, 1, 1, 1]], days: {} } } } }),
      /^The backup's statistics \("keyStats"\) cannot be read: layouts\.us\.runs\[0\] time is not valid\.$/,
    ],
    ['statistics of another version', file({}, { keyStats: { version: 2, layouts: {} } }), /statistics \("keyStats"\) cannot be read: version is not valid/],
    ['statistics as a list', file({}, { keyStats: [] }), /statistics \("keyStats"\) is a list, not an object/],
    ['an unknown effects choice', file({}, { effects: 'sparkly' }), /effects choice \("effects"\) is "sparkly", not "full" or "light"/],
    ['an unreadable part of numbers', file({ unreadable: { typingProgress: 5 } }), /"unreadable" part/],
    ['an unreadable part for an unknown key', file({ unreadable: { scores: 'x' } }), /"unreadable" part/],
  ];
  it.each(cases)('%s', (_name, text, message) => {
    const parsed = parseBackup(text);
    expect(parsed.ok).toBe(false);
    expect((parsed as { problem: string }).problem).toMatch(message);
  });

  it('takes a file with no values, and one with a byte-order mark', () => {
    expect(parseBackup(file({}))).toMatchObject({ ok: true, backup: { data: {}, version: 1, app: '0.1.0' } });
    expect(parseBackup(`\ufeff${file({}, { effects: 'full' })}`)).toMatchObject({ ok: true, backup: { data: { effects: 'full' } } });
  });

  it('takes records with damaged fields, as the screens do', () => {
    const parsed = parseBackup(file({}, { typingProgress: { 3: 'garbage', 4: { currentSublevel: '2' } } }));
    expect(parsed).toMatchObject({ ok: true, backup: { data: { typingProgress: { 3: 'garbage', 4: { currentSublevel: '2' } } } } });
  });
});
