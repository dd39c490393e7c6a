// Build step: the drill levels (1 to 28) of every layout but US and UK, written to
// ui/layouts/generated/levels/<layout>.ts. Run
//   npx jiti scripts/layoutLevels.ts
// after the US drills, the word list's texts or the key tables change; layouts/levels.test.ts
// regenerates and compares. Output depends only on its inputs: randomness is seeded per line.
import { mkdirSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { catalogue } from '../content/catalogue';
import type { Level, Sublevel } from '../content/types';
import { collectWords } from '../progress/logic/drill';
import { practiceTexts } from './practiceWords';
import { emulate, keyForChar, layoutById } from '../layouts';
import { FIRST_PROSE_LEVEL, INTRODUCED_CODES, charsUpTo, isKeyPairLevel } from '../layouts/levelPlan';
import type { Layout, LayoutId } from '../layouts/types';

export const GENERATED_LAYOUTS: readonly LayoutId[] = ['dvorak', 'colemak', 'colemak-dh', 'workman', 'de', 'fr', 'es', 'it'];
export const PUBLIC_DIR = fileURLToPath(new URL('../public', import.meta.url));
const OUT_DIR = fileURLToPath(new URL('../layouts/generated/levels/', import.meta.url));

/** Fewer words than this and a word line becomes key groups. */
export const HANDFUL = 5;
/** Key-pair levels: these first lines are key drills, mapped key by key; the rest are words. */
export const KEY_LINES = 3;
/** Punctuation that follows a word; any other new non-letter key joins two words ("yes/no"). */
const SUFFIXES = ',.;:!?';
const TOP_ROW = ['KeyQ', 'KeyW', 'KeyE', 'KeyR', 'KeyT', 'KeyY', 'KeyU', 'KeyI', 'KeyO', 'KeyP'];
const BOTTOM_ROW = ['KeyZ', 'KeyX', 'KeyC', 'KeyV', 'KeyB', 'KeyN', 'KeyM', 'Comma', 'Period', 'Slash'];
/** Word levels whose words must hold a key of one row ("Upper row words", "Bottom row words"). */
const ROW_OF_LEVEL: Readonly<Record<number, readonly string[]>> = {
  13: TOP_ROW, 14: TOP_ROW, 15: TOP_ROW, 16: TOP_ROW, 17: TOP_ROW,
  24: BOTTOM_ROW, 25: BOTTOM_ROW, 26: BOTTOM_ROW,
};
const KEY_NAMES: Readonly<Record<string, string>> = {
  ';': 'semicolon', ',': 'comma', '.': 'period', '/': 'slash', ':': 'colon', '!': 'exclamation mark',
  "'": 'apostrophe', '-': 'hyphen',
};

const us = layoutById('us')!;

/** Mulberry32: a small seeded generator, so the same inputs give the same levels. */
function seeded(seed: string): () => number {
  let h = 2166136261;
  for (const c of seed) h = Math.imul(h ^ c.charCodeAt(0), 16777619);
  let a = h >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const pick = <T>(rand: () => number, items: readonly T[]): T => items[Math.floor(rand() * items.length)]!;
const isWordLetter = (c: string) => /^[a-z]$/.test(c);

/** A US drill line typed on the same physical keys of `layout`. */
export function mapLine(layout: Layout, line: string): string {
  return [...line]
    .map((c) => {
      const stroke = keyForChar(us, c);
      if (stroke === null) throw new Error(`no US key for ${JSON.stringify(c)}`);
      const out = emulate(layout, stroke.code, { shift: stroke.shift, capsLock: false });
      if (out === null || out === 'Dead' || out === '') throw new Error(`${layout.id}: ${stroke.code} types nothing`);
      return out;
    })
    .join('');
}

interface LineContext {
  readonly rand: () => number;
  readonly learned: readonly string[];
  readonly fresh: readonly string[];
  readonly words: readonly string[];
  readonly target: number;
}

/** Groups of two to five learned keys, every other key a new one where the level has new keys. */
function keyGroups({ rand, learned, fresh, target }: LineContext): string {
  const typable = learned.filter((c) => c !== ' ');
  const news = fresh.length > 0 ? fresh : typable;
  const tokens: string[] = [];
  let length = -1;
  while (length + 6 <= target) {
    const size = 2 + Math.floor(rand() * 4);
    let token = '';
    for (let i = 0; i < size; i++) token += i % 2 === 0 ? pick(rand, news) : pick(rand, typable);
    tokens.push(token);
    length += token.length + 1;
  }
  return tokens.join(' ');
}

interface Marks {
  readonly joiners: readonly string[];
  readonly suffixes: readonly string[];
  /** New letters no English word holds (ö, ñ, ß): typed in short key groups between the words. */
  readonly extras: readonly string[];
  /** Marks go on every `every`-th word. */
  readonly every: number;
}

/** Words from `words`, favouring those with a new letter, about `target` characters long. */
function wordTokens({ rand, fresh, learned, words, target }: LineContext, { joiners, suffixes, extras, every }: Marks): string {
  const letters = learned.filter(isWordLetter);
  const favoured = words.filter((w) => fresh.some((c) => w.includes(c)));
  const tokens: string[] = [];
  let length = -1;
  let last = '';
  for (let tries = 0; tries < 200 && length < target - 3; tries++) {
    const from = favoured.length > 0 && rand() < 0.6 ? favoured : words;
    let token = pick(rand, from);
    if (token === last) continue;
    const marked = tokens.length % every === every - 1;
    if (marked && joiners.length > 0) {
      const second = pick(rand, words);
      if (second === token) continue;
      token = `${token}${joiners[tokens.length % joiners.length]}${second}`;
    }
    if (marked && suffixes.length > 0) token += suffixes[tokens.length % suffixes.length];
    if (marked && extras.length > 0) {
      const extra = extras[tokens.length % extras.length]!;
      const group = rand() < 0.5 ? `${extra}${pick(rand, letters)}` : `${pick(rand, letters)}${extra}${extra}`;
      token = `${token} ${group}`;
    }
    if (length + 1 + token.length > target + 3) continue;
    tokens.push(token);
    length += token.length + 1;
    last = token;
  }
  return tokens.join(' ');
}

/** Distinct words said `repeat` times each, as many as the US line has. */
function repeatedWords(ctx: LineContext, count: number, repeat: number): string {
  const chosen: string[] = [];
  const pool = [...ctx.words];
  while (chosen.length < count && pool.length > 0) chosen.push(pool.splice(Math.floor(ctx.rand() * pool.length), 1)[0]!);
  return chosen.flatMap((w) => Array<string>(repeat).fill(w)).join(' ');
}

/** A US word line's shape: how many distinct words, each said how many times, of what lengths. */
function wordLineShape(line: string) {
  const tokens = line.split(' ');
  let repeat = 1;
  while (tokens[repeat] === tokens[0]) repeat++;
  const distinct = [...new Set(tokens)];
  return { repeat, count: distinct.length, lengths: distinct.map((w) => w.length) };
}

/**
 * A heading of the US catalogue with this layout's keys. Marks go by name in titles ("Comma") and
 * descriptions ("comma"); a focus shows the mark itself where the US one shows a key's letter.
 */
function headingFor(layout: Layout, text: string, field: 'title' | 'description' | 'focus'): string {
  return text
    .replace(/\b[A-Z]\b|;|\b(?:[Cc]omma|[Pp]eriod|[Ss]lash|[Ss]emicolon)\b/g, (token) => {
      const usChar = token.length === 1 ? token.toLowerCase() : { comma: ',', period: '.', slash: '/', semicolon: ';' }[token.toLowerCase()]!;
      const code = keyForChar(us, usChar)?.code;
      const c = code === undefined ? undefined : layout.keys[code]?.base;
      if (c === undefined || c === '') throw new Error(`${layout.id}: no key for ${token}`);
      if (c.toUpperCase() !== c.toLowerCase()) return c.toUpperCase();
      const name = KEY_NAMES[c];
      if (name === undefined || (field === 'focus' && token.length === 1)) return c;
      const capital = field === 'title' || (field === 'focus' && token[0] !== token[0]!.toLowerCase());
      return capital ? name[0]!.toUpperCase() + name.slice(1) : name;
    })
    // "Add W key and W punctuation": a letter where the US keyboard has a mark is a key.
    .replace(/\b(\p{Lu}) punctuation\b/gu, '$1 key');
}

export interface LevelStats {
  readonly level: number;
  /** Words of the word list typable with the keys learned so far. */
  readonly words: number;
}

/** The drill levels of `layout`, with how many words each could draw from. */
export function generateLevels(id: LayoutId, wordList: readonly string[]): { levels: Level[]; stats: LevelStats[] } {
  const layout = layoutById(id)!;
  const levels: Level[] = [];
  const stats: LevelStats[] = [];
  for (const usLevel of catalogue) {
    if (usLevel.id >= FIRST_PROSE_LEVEL) break;
    const learnedSet = charsUpTo(layout, usLevel.id);
    const learned = [...learnedSet];
    const fresh = (INTRODUCED_CODES[usLevel.id - 1] ?? []).map((code) => layout.keys[code]!.base);
    const known = (w: string) => [...w].every((c) => learnedSet.has(c));
    const rowChars = (ROW_OF_LEVEL[usLevel.id] ?? []).map((code) => layout.keys[code]!.base).filter((c) => learnedSet.has(c));
    const pool = wordList.filter((w) => known(w) && (rowChars.length === 0 || [...w].some((c) => rowChars.includes(c))));
    stats.push({ level: usLevel.id, words: pool.length });
    const pair = isKeyPairLevel(usLevel);
    // A letter of the layout that English words never hold counts as a key to drill, not a mark.
    const isLetter = (c: string) => c.toLowerCase() !== c.toUpperCase();
    const extras = fresh.filter((c) => isLetter(c) && !isWordLetter(c));
    const marks = fresh.filter((c) => !isLetter(c));
    const suffixes = marks.filter((c) => SUFFIXES.includes(c));
    const joiners = marks.filter((c) => !SUFFIXES.includes(c));
    const sublevels: Sublevel[] = usLevel.sublevels.map((sub, i) => {
      const rand = seeded(`${id}:${usLevel.id}:${i}`);
      const ctx: LineContext = { rand, learned, fresh, words: pool, target: sub.text.length };
      let text: string;
      if (pair && i < KEY_LINES) text = mapLine(layout, sub.text);
      else if (pool.length < HANDFUL) text = keyGroups(ctx);
      else if (pair) text = wordTokens(ctx, { joiners, suffixes, extras, every: extras.length > 0 ? 2 : 1 });
      else if (/^(\S+) \1 /.test(sub.text)) {
        // Word levels: the US line's count of words and repeats, of about its word lengths.
        const shape = wordLineShape(sub.text);
        const min = Math.min(...shape.lengths);
        const max = Math.max(...shape.lengths);
        const sized = pool.filter((w) => w.length >= min && w.length <= max);
        text = repeatedWords({ ...ctx, words: sized.length >= shape.count ? sized : pool }, shape.count, shape.repeat);
      } else {
        // Sentence levels: learned words, with the marks the level's keys type where it adds keys.
        const comma = layout.keys['Comma']!.base;
        const commas = fresh.length > 0 && !isLetter(comma) ? [comma] : [];
        text = wordTokens({ ...ctx, fresh: [] }, { joiners, suffixes: [...suffixes, ...commas], extras, every: 3 });
      }
      return { id: sub.id, text };
    });
    levels.push({
      id: usLevel.id,
      title: headingFor(layout, usLevel.title, 'title'),
      description: headingFor(layout, usLevel.description, 'description'),
      difficulty: usLevel.difficulty,
      focus: headingFor(layout, usLevel.focus, 'focus'),
      sublevels,
    });
  }
  return { levels, stats };
}

export function practiceWordList(): string[] {
  return collectWords(practiceTexts(catalogue, PUBLIC_DIR));
}

export function renderLevelsModule(levels: readonly Level[]): string {
  const body = JSON.stringify(levels, null, 2).replace(/[\u0080-\uffff]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
  return [
    '// Generated by ui/scripts/layoutLevels.ts: do not edit by hand.',
    "import type { Level } from '../../../content/types';",
    '',
    `const levels: readonly Level[] = ${body};`,
    '',
    'export default levels;',
    '',
  ].join('\n');
}

export const levelsModulePath = (id: LayoutId) => `${OUT_DIR}${id}.ts`;

if (process.argv[1] !== undefined && fileURLToPath(import.meta.url) === process.argv[1]) {
  const words = practiceWordList();
  mkdirSync(OUT_DIR, { recursive: true });
  const table: string[] = [];
  for (const id of GENERATED_LAYOUTS) {
    const { levels, stats } = generateLevels(id, words);
    writeFileSync(levelsModulePath(id), renderLevelsModule(levels));
    table.push(`${id.padEnd(11)} ${stats.map((s) => String(s.words).padStart(5)).join('')}`);
  }
  console.log(`words per level 1-28 (of ${words.length})`);
  console.log(`${''.padEnd(11)} ${Array.from({ length: 28 }, (_, i) => String(i + 1).padStart(5)).join('')}`);
  console.log(table.join('\n'));
}
