import { describe, expect, it } from 'vitest';
import { JsonProblem, JsonReader, MAX_DEPTH } from './jsonReader';

/** Reads `text` whole, `chars` characters a step. */
function readAll(text: string, chars = 1_000_000): unknown {
  const reader = new JsonReader(text);
  while (!reader.step(chars));
  return reader.value;
}

describe('the JSON reader takes what JSON.parse takes and builds the same value', () => {
  it.each([
    ['a number', ' 12 '],
    ['numbers of every form', '[0, -0, 1.5, -2e3, 1E+2, 4e-2, 1e309, -1e309, 123456789012345678901234567890]'],
    ['the literals', '[true, false, null]'],
    ['texts with escapes', String.raw`["a\"b", "\\", "\/", "\b\f\n\r\t", "\u00e9\u20ac", "\ud83d\ude00", "é ☃"]`],
    ['empty containers, nested', '{"a": [], "b": {}, "c": [[{}], {"d": []}]}'],
    ['a later duplicate member replacing the earlier', '{"a": 1, "b": 2, "a": 3}'],
    ['members named like numbers', '{"b": 1, "10": 2, "2": 3, "-1": 4}'],
    ['white space of every kind', ' \t\r\n{ \n"a" \t: \r[ 1 ,\n2 ] } \n'],
  ])('%s', (_name, text) => {
    expect(readAll(text)).toEqual(JSON.parse(text));
    expect(readAll(text, 1)).toEqual(JSON.parse(text)); // one character a step ends the same
  });

  it('keeps a member named __proto__ as a member, as JSON.parse does', () => {
    const value = readAll('{"__proto__": {"polluted": true}, "a": 1}') as Record<string, unknown>;
    expect(Object.keys(value)).toEqual(['__proto__', 'a']);
    expect(Object.getPrototypeOf(value)).toBe(Object.prototype);
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    expect(JSON.stringify(value)).toBe('{"__proto__":{"polluted":true},"a":1}');
  });
});

describe('the JSON reader refuses what JSON.parse refuses, saying where', () => {
  it.each([
    ['an empty text', '   ', /^the file ends before its value does$/],
    ['a trailing comma', '[1, 2,]', /^unexpected "]" at line 1, column 7$/],
    ['a leading zero', '[01]', /^unexpected "1" at line 1, column 3$/],
    ['a lone minus', '-', /^unexpected "-" at line 1, column 1$/],
    ['a number without digits after its point', '1.', /^text after the end of the value at line 1, column 2$/],
    ['single quotes', "{'a': 1}", /^unexpected "'" at line 1, column 2$/],
    ['a member name without quotes', '{a: 1}', /^unexpected "a"/],
    ['a missing colon', '{"a" 1}', /^unexpected "1"/],
    ['a line break inside a text', '["a\nb"]', /^a control character inside a text at line 1, column 4$/],
    ['an escape JSON does not know', String.raw`["\x41"]`, /^a text with an escape JSON does not know at line 1, column 2$/],
    ['a text that does not end', '["abc', /^the file ends inside a text$/],
    ['a list that does not end', '{"a": [1, 2', /^the file ends before its value does$/],
    ['text after the value', '{} {}', /^text after the end of the value at line 1, column 4$/],
    ['a misspelt literal', '[tru]', /^unexpected "t" at line 1, column 2$/],
    ['NaN', '[NaN]', /^unexpected "N"/],
    ['a mismatched bracket', '{"a": [1}', /^unexpected "}"/],
    ['a problem on a later line', '{\n  "a": 1,\n  "b": ?\n}', /^unexpected "\?" at line 3, column 8$/],
  ])('%s', (_name, text, message) => {
    expect(() => JSON.parse(text)).toThrow();
    expect(() => readAll(text)).toThrow(message);
  });

  it(`refuses values nested more than ${MAX_DEPTH} deep, without using the stack`, () => {
    const nested = (depth: number) => `${'['.repeat(depth)}${']'.repeat(depth)}`;
    expect(readAll(nested(MAX_DEPTH))).toEqual(JSON.parse(nested(MAX_DEPTH)));
    let problem: unknown;
    try {
      readAll(nested(1_000_000));
    } catch (error) {
      problem = error;
    }
    expect(problem).toBeInstanceOf(JsonProblem);
    expect(problem).toMatchObject({ tooDeep: true, message: `its values are nested more than ${MAX_DEPTH} levels deep` });
  });

  it('reports its progress through the text', () => {
    const text = JSON.stringify(Array.from({ length: 1000 }, (_, i) => i));
    const reader = new JsonReader(text);
    const seen: number[] = [];
    while (!reader.step(500)) seen.push(reader.progress);
    expect(seen.length).toBeGreaterThan(3);
    expect(seen.every((p, i) => p > 0 && p < 1 && (i === 0 || p > seen[i - 1]!))).toBe(true);
    expect(reader.progress).toBe(1);
  });
});
