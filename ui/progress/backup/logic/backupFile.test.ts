import { describe, expect, it } from 'vitest';
import { backupFileName, backupText, parseBackup, readStoredValues, type Backup } from './backupFile';
import { leftOutNote, summarizeBackup, summaryLines } from './summary';
import type { KeyValueStorage } from '../../../practice/logic/storage';
import { KNOWN, utcDay } from './knownContent.fixture';

const read = (text: string) => parseBackup(text, KNOWN, utcDay);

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
    const parsed = read(text);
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
    const parsed = read(backupText(values, new Date(0), '0.1.0'));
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
    const parsed = read(text);
    expect(parsed.ok).toBe(false);
    expect((parsed as { problem: string }).problem).toMatch(message);
  });

  it('takes a file with no values, and one with a byte-order mark', () => {
    expect(read(file({}))).toMatchObject({ ok: true, backup: { data: {}, version: 1, app: '0.1.0' } });
    expect(read(`\ufeff${file({}, { effects: 'full' })}`)).toMatchObject({ ok: true, backup: { data: { effects: 'full' } } });
  });

  it.each([
    ['nesting a hundred thousand deep', `{"format":"clavora-progress","version":1,"savedAt":"2026-01-01T00:00:00.000Z","app":"0.1.0","data":{"typingProgress":${'['.repeat(100_000)}${']'.repeat(100_000)}}}`, /^This is not a Clavora backup: its values are nested more than 64 levels deep\.$/],
    ['statistics with a number too large to keep', file({}, { keyStats: { version: 1, layouts: { us: { base: {}, runs: [], days: { '2026-01-01': [1, 1, 1, 1, 'HUGE', 1] } } } } }).replace('"HUGE"', '1e309'), /statistics \("keyStats"\) cannot be read: layouts\.us\.days\.2026-01-01 is not valid/],
    ['statistics with a layout named __proto__', file({}, { keyStats: { version: 1, layouts: { us: { base: {}, runs: [], days: {} } } } }).replace('"us"', '"__proto__"'), /statistics \("keyStats"\) cannot be read: layouts\.__proto__ is not valid/],
    ['a value named __proto__', file({}, { effects: 'full' }).replace('"effects"', '"__proto__"'), /holds "__proto__", which this version of Clavora does not know/],
  ])('refuses a hostile file: %s', (_name, text, message) => {
    const parsed = read(text);
    expect(parsed.ok).toBe(false);
    expect((parsed as { problem: string }).problem).toMatch(message);
  });
});

describe('entries no screen can use are left out, named, and not counted', () => {
  const real = '"1":{"completed":true,"currentSublevel":4,"completedSublevels":4,"wpm":40,"accuracy":95,"lastCompleted":"2026-01-01T00:00:00.000Z"}';
  const chapter = '{"completed":true,"currentSublevel":0,"wpm":41,"accuracy":97,"lastCompleted":"2026-01-01T00:00:00.000Z"}';
  const withLevel = (member: string) => `{"format":"clavora-progress","version":1,"savedAt":"2026-01-01T00:00:00.000Z","app":"0.1.0","data":{"typingProgress":{${real},${member}}}}`;
  const withStories = (stories: string) => `{"format":"clavora-progress","version":1,"savedAt":"2026-01-01T00:00:00.000Z","app":"0.1.0","data":{"typingProgress":{${real}},"storyProgress":${stories}}}`;

  // Written as text: JSON.stringify can write neither 1e309 nor a "__proto__" member.
  it.each([
    ['a speed too large to keep', withLevel('"2":{"completed":true,"wpm":1e309}'), 'level 2', 'its "wpm" holds a number too large to keep'],
    ['a number too large in a member no screen reads', withLevel('"2":{"completed":true,"note":[1,-1e400]}'), 'level 2', 'its "note" holds a number too large to keep'],
    ['a negative sublevel', withLevel('"2":{"completed":false,"currentSublevel":-3}'), 'level 2', 'its "currentSublevel" is -3, not a whole number from 0 to 4'],
    ['a sublevel past the level', withLevel('"2":{"completed":false,"currentSublevel":5}'), 'level 2', 'its "currentSublevel" is 5, not a whole number from 0 to 4'],
    ['a fractional count', withLevel('"2":{"completed":false,"completedSublevels":2.5}'), 'level 2', 'its "completedSublevels" is 2.5, not a whole number from 0 to 5'],
    ['a sublevel as text', withLevel('"2":{"currentSublevel":"2"}'), 'level 2', 'its "currentSublevel" is "2", not a whole number from 0 to 4'],
    ['an accuracy of 150.5', withLevel('"2":{"completed":true,"accuracy":150.5}'), 'level 2', 'its "accuracy" is 150.5, not a number from 0 to 100'],
    ['an accuracy of 1000', withLevel('"2":{"completed":true,"accuracy":1000}'), 'level 2', 'its "accuracy" is 1000, not a number from 0 to 100'],
    ['a negative speed', withLevel('"2":{"completed":true,"wpm":-1}'), 'level 2', 'its "wpm" is -1, not a number from 0'],
    ['"completed" as text', withLevel('"2":{"completed":"yes"}'), 'level 2', 'its "completed" is "yes", not true or false'],
    ['a date that is no time', withLevel('"2":{"completed":true,"lastCompleted":"soon"}'), 'level 2', 'its "lastCompleted" is "soon", not a time'],
    ['a record that is text', withLevel('"2":"garbage"'), 'level 2', 'its record is "garbage", not an object'],
    ['level 0', withLevel('"0":{"completed":true}'), 'level 0', 'there is no such level'],
    ['level 999', withLevel('"999":{"completed":true}'), 'level 999', 'there is no such level'],
    ['level -1', withLevel('"-1":{"completed":true}'), 'level -1', 'there is no such level'],
    ['level "abc"', withLevel('"abc":{"completed":true}'), 'level "abc"', 'there is no such level'],
    ['level "01"', withLevel('"01":{"completed":true}'), 'level "01"', 'there is no such level'],
    ['a level named __proto__', withLevel('"__proto__":{"completed":true}'), 'level "__proto__"', 'there is no such level'],
    ['a level named constructor', withLevel('"constructor":{"completed":true}'), 'level "constructor"', 'there is no such level'],
    ['an unknown story', withStories(`{"the tiger king":{"chapter-1":${chapter}},"no such tale":{"chapter-1":${chapter}}}`), 'the story "no such tale"', 'there is no such story'],
    ['a story named __proto__', withStories(`{"the tiger king":{"chapter-1":${chapter}},"__proto__":{"chapter-1":${chapter}}}`), 'the story "__proto__"', 'there is no such story'],
    ['a story named constructor', withStories(`{"the tiger king":{"chapter-1":${chapter}},"constructor":{"chapter-1":${chapter}}}`), 'the story "constructor"', 'there is no such story'],
    ['chapter 0', withStories(`{"the tiger king":{"chapter-1":${chapter},"chapter-0":${chapter}}}`), '"chapter-0" in “The Tiger King”', 'it is not a chapter'],
    ['chapter 99', withStories(`{"the tiger king":{"chapter-1":${chapter},"chapter-99":${chapter}}}`), 'chapter 99 of “The Tiger King”', 'the story has 5 chapters'],
    ['a chapter named __proto__', withStories(`{"the tiger king":{"chapter-1":${chapter},"__proto__":${chapter}}}`), '"__proto__" in “The Tiger King”', 'it is not a chapter'],
    ['a chapter with an accuracy over 100', withStories(`{"the tiger king":{"chapter-1":${chapter},"chapter-2":{"completed":true,"accuracy":100.5}}}`), 'chapter 2 of “The Tiger King”', 'its "accuracy" is 100.5, not a number from 0 to 100'],
    ['a chapter at a negative point', withStories(`{"the tiger king":{"chapter-1":${chapter},"chapter-2":{"completed":false,"currentSublevel":-1}}}`), 'chapter 2 of “The Tiger King”', 'its "currentSublevel" is -1, not a whole number from 0'],
    ['a story record that is a list', withStories(`{"the tiger king":{"chapter-1":${chapter}},"alice":[1]}`), 'the story “Alice”', 'its record is a list, not an object'],
  ])('%s', (_name, text, what, why) => {
    const parsed = read(text);
    if (!parsed.ok) throw new Error(parsed.problem);
    const { backup } = parsed;
    expect(backup.leftOut).toEqual({ count: 1, named: [{ what, why }] });
    // Only the real level and the real chapter remain, and only they are counted.
    expect(Object.keys(backup.data.typingProgress!)).toEqual(['1']);
    if (backup.data.storyProgress) expect(backup.data.storyProgress).toEqual({ 'the tiger king': { 'chapter-1': JSON.parse(chapter) } });
    const lines = summaryLines(summarizeBackup(backup));
    expect(lines[0]).toBe('1 level completed');
    expect(lines[1]).toBe(backup.data.storyProgress ? '1 chapter completed' : '0 chapters completed');
  });

  it('the preview names the first of many and counts the rest', () => {
    const bogus = Array.from({ length: 9 }, (_, i) => `"${100 + i}":{"completed":true}`).join(',');
    const parsed = read(withLevel(bogus));
    if (!parsed.ok) throw new Error(parsed.problem);
    expect(summaryLines(summarizeBackup(parsed.backup))[0]).toBe('1 level completed');
    expect(leftOutNote(parsed.backup.leftOut)).toBe(
      '9 entries of the file cannot be used and will be left out: level 100 (there is no such level); level 101 (there is no such level); level 102 (there is no such level); level 103 (there is no such level); level 104 (there is no such level); level 105 (there is no such level); and 3 more.',
    );
    const clean = read(withLevel('"2":{}'));
    expect(clean.ok && leftOutNote(clean.backup.leftOut)).toBeNull();
  });

  it('story progress is refused when the list of stories cannot be had, unless there is none', () => {
    const content = { ...KNOWN, stories: { unavailable: 'the list of stories could not be loaded (Failed to fetch stories list)' } };
    expect(parseBackup(withStories(`{"the tiger king":{"chapter-1":${chapter}}}`), content, utcDay)).toEqual({
      ok: false,
      problem: 'The backup\'s story progress ("storyProgress") cannot be checked: the list of stories could not be loaded (Failed to fetch stories list).',
    });
    expect(parseBackup(withStories('{}'), content, utcDay).ok).toBe(true);
  });
});
