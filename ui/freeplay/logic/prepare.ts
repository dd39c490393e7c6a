// A text of the typist's own, made ready to type: what the keyboard cannot type is left out and
// listed, typographic characters become the keys that type them, and white space becomes single
// spaces, as story chapters are typed (the typing text wraps lines itself).

/** Longest text taken, in characters. */
export const MAX_TEXT_CHARS = 50_000;

/** Whether the keyboard in use can type a character; another layout passes its own. */
export type Typable = (char: string) => boolean;

/** US QWERTY: the printable ASCII characters, space to tilde. */
export const usTypable: Typable = (char) => char.length === 1 && char >= ' ' && char <= '~';

export interface PrepareOptions {
  /** Off: every letter in lower case. */
  readonly keepCapitals: boolean;
  /** Off: punctuation and symbols are dropped; dashes and slashes between words become spaces. */
  readonly keepPunctuation: boolean;
}

export const DEFAULT_OPTIONS: PrepareOptions = { keepCapitals: true, keepPunctuation: true };

export interface LeftOutChar {
  readonly char: string;
  readonly count: number;
}

export interface PreparedText {
  readonly text: string;
  /** Characters removed because the keyboard cannot type them, in order of first appearance. */
  readonly leftOut: readonly LeftOutChar[];
}

// Each typographic character and what the keyboard types for it.
const REPLACEMENTS: ReadonlyArray<readonly [RegExp, string]> = [
  [/[\u2018\u2019\u201a\u201b\u2032\u02bc]/g, "'"],
  [/[\u201c\u201d\u201e\u201f\u2033\u00ab\u00bb]/g, '"'],
  [/[\u2010\u2011\u2012\u2013\u2014\u2015\u2212]/g, '-'],
  [/\u2026/g, '...'],
  // No-break and other fixed-width spaces, tabs and line ends: all are white space to collapse.
  [/[\u00a0\u2000-\u200a\u202f\u205f\u3000\t\r\n\f\v]/g, ' '],
  // Invisible marks (byte order mark, zero-width spaces and joiners, soft hyphen) type nothing.
  [/[\ufeff\u200b-\u200d\u2060\u00ad]/g, ''],
];

const PUNCTUATION_BETWEEN_WORDS = /[-/]/g;
const OTHER_PUNCTUATION = /[!-,.:-@[-`{-~]/g;

/** Line ends as one `\n` each: Windows and old Mac line ends included. */
export function normaliseLineEnds(text: string): string {
  return text.replace(/\r\n?/g, '\n');
}

/** `text` as the keyboard types it; `typable` decides what stays. */
export function prepareText(source: string, options: PrepareOptions, typable: Typable = usTypable): PreparedText {
  let text = normaliseLineEnds(source).normalize('NFC');
  for (const [pattern, by] of REPLACEMENTS) text = text.replace(pattern, by);
  if (!options.keepCapitals) text = text.toLowerCase();
  if (!options.keepPunctuation) text = text.replace(PUNCTUATION_BETWEEN_WORDS, ' ').replace(OTHER_PUNCTUATION, '');

  const counts = new Map<string, number>();
  let kept = '';
  // By code point: an emoji is one character left out, not two halves.
  for (const char of text) {
    if (char === ' ' || typable(char)) kept += char;
    else counts.set(char, (counts.get(char) ?? 0) + 1);
  }
  const leftOut = [...counts].map(([char, count]) => ({ char, count }));
  return { text: kept.replace(/ {2,}/g, ' ').trim(), leftOut };
}

/** "Left out: é ×3, ✓ ×1", or null when nothing was. */
export function leftOutLine(leftOut: readonly LeftOutChar[]): string | null {
  if (leftOut.length === 0) return null;
  return `Left out: ${leftOut.map((l) => `${l.char} \u00d7${l.count}`).join(', ')}`;
}

/** Characters as the limit counts them: code points, so an emoji counts once. */
export function charCount(text: string): number {
  let n = 0;
  for (const _ of text) n++;
  return n;
}

export type SourceCheck = { readonly ok: true; readonly text: string } | { readonly ok: false; readonly problem: string };

const LIMIT = MAX_TEXT_CHARS.toLocaleString('en-US');

/** A pasted or read text before preparation: refused when empty or over the limit. */
export function checkSource(text: string): SourceCheck {
  if (!/\S/.test(text)) return { ok: false, problem: 'The text is empty.' };
  const n = charCount(text);
  if (n > MAX_TEXT_CHARS) {
    return { ok: false, problem: `The text is too long: ${n.toLocaleString('en-US')} characters, and at most ${LIMIT} are taken.` };
  }
  return { ok: true, text };
}

/**
 * The bytes of a chosen file as text: UTF-8 only (a byte order mark is skipped). An empty file,
 * one holding NUL bytes (a binary file) or bytes that are not UTF-8 is refused with its reason.
 */
export function decodeTextFile(bytes: Uint8Array): SourceCheck {
  if (bytes.length === 0) return { ok: false, problem: 'The file is empty.' };
  if (bytes.includes(0)) return { ok: false, problem: 'The file holds NUL bytes: it is a binary file, not text.' };
  // Four bytes at most per character: a file this large cannot be within the limit.
  if (bytes.length > MAX_TEXT_CHARS * 4 + 3) {
    return { ok: false, problem: `The file is too large: at most ${LIMIT} characters are taken.` };
  }
  const decoded = decodeUtf8(bytes);
  if (decoded === null) return { ok: false, problem: 'The file is not UTF-8 text: save it as UTF-8 and open it again.' };
  return checkSource(decoded.charCodeAt(0) === 0xfeff ? decoded.slice(1) : decoded);
}

/** Strict UTF-8: overlong forms, surrogates and code points past U+10FFFF are refused (null). */
export function decodeUtf8(bytes: Uint8Array): string | null {
  const parts: string[] = [];
  let codes: number[] = [];
  for (let i = 0; i < bytes.length; ) {
    const b = bytes[i]!;
    let cp: number;
    let extra: number;
    let min: number;
    if (b < 0x80) {
      cp = b;
      extra = 0;
      min = 0;
    } else if (b >= 0xc2 && b < 0xe0) {
      cp = b & 0x1f;
      extra = 1;
      min = 0x80;
    } else if (b >= 0xe0 && b < 0xf0) {
      cp = b & 0x0f;
      extra = 2;
      min = 0x800;
    } else if (b >= 0xf0 && b < 0xf5) {
      cp = b & 0x07;
      extra = 3;
      min = 0x10000;
    } else return null;
    for (let k = 1; k <= extra; k++) {
      const c = bytes[i + k];
      if (c === undefined || (c & 0xc0) !== 0x80) return null;
      cp = (cp << 6) | (c & 0x3f);
    }
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return null;
    codes.push(cp);
    if (codes.length >= 8192) {
      parts.push(String.fromCodePoint(...codes));
      codes = [];
    }
    i += extra + 1;
  }
  parts.push(String.fromCodePoint(...codes));
  return parts.join('');
}
