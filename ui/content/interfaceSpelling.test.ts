// The interface's own words keep to US spelling as the texts do: every string literal and JSX
// text in the interface's source, read with TypeScript's parser so that names and comments
// (`colours` as a variable, a British comment) are left alone.
import { readFileSync, readdirSync } from 'node:fs';
import { relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';
import { describe, expect, test } from 'vitest';
import { UK_TO_US, ukForms } from './ukSpellings';

const ROOT = fileURLToPath(new URL('../', import.meta.url));

/** Not interface strings: the list itself and the texts `spelling.test.ts` checks already. */
const NOT_INTERFACE = [/^content\/ukSpellings\.ts$/, /^content\/catalogue\.ts$/, /^content\/drills\.ts$/, /^content\/passages\//];
const SKIPPED_DIRS = new Set(['node_modules', 'dist', 'e2e', 'public']);

function sourceFiles(dir = ROOT): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = `${dir}${entry.name}`;
    if (entry.isDirectory()) return SKIPPED_DIRS.has(entry.name) || entry.name.startsWith('.') ? [] : sourceFiles(`${path}/`);
    const rel = relative(ROOT, path);
    const source = /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name);
    return source && !NOT_INTERFACE.some((re) => re.test(rel)) ? [rel] : [];
  });
}

/** A relative path names a file, whatever its words (`'./catalogue'`). */
const PATH = /^\.\.?\//;

/** The texts a file writes: string literals, template parts and JSX text, in source order. */
function interfaceStrings(fileName: string, code: string): string[] {
  const file = ts.createSourceFile(fileName, code, ts.ScriptTarget.Latest, false, fileName.endsWith('x') ? ts.ScriptKind.TSX : ts.ScriptKind.TS);
  const found: string[] = [];
  const visit = (node: ts.Node) => {
    if ((ts.isStringLiteralLike(node) || ts.isTemplateLiteralToken(node) || ts.isJsxText(node)) && !PATH.test(node.text)) found.push(node.text);
    node.forEachChild(visit);
  };
  visit(file);
  return found;
}

function faultsIn(fileName: string, code: string): string[] {
  return interfaceStrings(fileName, code).flatMap((text) =>
    ukForms(text).map((word) => `${fileName}: "${word}" (write "${UK_TO_US[word.toLowerCase()]}")`),
  );
}

describe('US spelling in the interface', () => {
  test('no string of the interface holds a UK form from the list', () => {
    const files = sourceFiles();
    // Guards against reading nothing: the screens, the header and the shared pieces.
    expect(files).toEqual(expect.arrayContaining(['frame/header/AppHeader.tsx', 'progress/ProgressScreen.tsx', 'practice/VirtualKeyboard.tsx']));
    expect(files.filter((f) => /\.test\.|^e2e\/|^content\/passages\//.test(f))).toEqual([]);
    expect(files.flatMap((f) => faultsIn(f, readFileSync(`${ROOT}${f}`, 'utf8')))).toEqual([]);
    // Parsing every source file takes seconds when the machine is busy.
  }, 120_000);

  test.each([
    ['JSX text', 'const a = <p>Practise weak keys</p>;', ['x.tsx: "Practise" (write "practice")']],
    ['an attribute', 'const a = <div aria-label="Colour keys by" />;', ['x.tsx: "Colour" (write "color")']],
    ['a template literal', 'const a = `time ${n} practised`;', ['x.tsx: "practised" (write "practiced")']],
    ['a plain string', "const a = { label: 'favourite' };", ['x.tsx: "favourite" (write "favorite")']],
    ['names and comments', '// the colours of the keys\nconst colours = 1; /* practise */', []],
    ['file paths', "import { catalogue } from './catalogue';\nconst m = await import('../content/catalogue.ts');", []],
    ['US forms', 'const a = <p title="Color">Practice, practiced</p>;', []],
  ])('finds UK forms in %s, naming file and word', (_, code, faults) => {
    expect(faultsIn('x.tsx', code)).toEqual(faults);
  });
});
