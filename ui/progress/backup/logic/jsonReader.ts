// Reading a JSON text a slice at a time. A backup can be tens of megabytes: parsed in one call it
// holds the page's only thread for a noticeable time, and a file nested many thousands deep makes
// every recursive step after the parse (stringifying, copying, checking) overflow the stack. This
// reader stops after a given number of characters so the page can draw and answer input between
// slices, and refuses nesting deeper than any backup needs.
//
// It takes exactly what JSON.parse takes and builds the same values: a member named "__proto__"
// becomes an own member, a later duplicate member replaces the earlier one, and a number too
// large for a double reads as Infinity (for the readers of the values to refuse).

/** Deeper than any value Clavora stores (the statistics reach 9); far below any stack limit. */
export const MAX_DEPTH = 64;

/** Why the text cannot be read, in words for the user. */
export class JsonProblem extends Error {
  constructor(
    message: string,
    /** The value nests deeper than MAX_DEPTH (the text may well be valid JSON). */
    readonly tooDeep = false,
  ) {
    super(message);
    this.name = 'JsonProblem';
  }
}

type Frame = { readonly list: unknown[]; readonly members?: undefined } | { readonly list?: undefined; readonly members: Record<string, unknown>; key: string };

type State = 'value' | 'value-or-end' | 'key' | 'key-or-end' | 'after' | 'done';

const NUMBER = /-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][+-]?[0-9]+)?/y;
/** What ends the plain run of a text: its closing quote, an escape, or a character JSON forbids there. */
const TEXT_STOP = /["\\\u0000-\u001f]/g;

const SPACE = 0x20;
const TAB = 0x09;
const LF = 0x0a;
const CR = 0x0d;

export class JsonReader {
  private pos: number;
  private state: State = 'value';
  private readonly stack: Frame[] = [];
  private result: unknown;

  /** Reads `text` from `from` on (past a byte-order mark, say). */
  constructor(
    private readonly text: string,
    from = 0,
    private readonly maxDepth = MAX_DEPTH,
  ) {
    this.pos = from;
  }

  /** Share of the text read so far, 0 to 1. */
  get progress(): number {
    return this.text.length === 0 ? 1 : this.pos / this.text.length;
  }

  /** The value, once `step` has returned true. */
  get value(): unknown {
    return this.result;
  }

  /**
   * Reads on for about `chars` more characters (a single long text is read whole). True once the
   * whole text is read; throws JsonProblem when it is not JSON or nests too deep.
   */
  step(chars: number): boolean {
    const stop = this.pos + chars;
    while (this.pos < stop || this.state === 'done') {
      this.skipSpace();
      if (this.state === 'done') {
        if (this.pos < this.text.length) this.fail('text after the end of the value');
        return true;
      }
      if (this.pos >= this.text.length) this.fail('the file ends before its value does');
      this.token();
    }
    return false;
  }

  private token(): void {
    const c = this.text.charCodeAt(this.pos);
    switch (this.state) {
      case 'value-or-end':
        if (c === 0x5d /* ] */) {
          this.pos++;
          this.close();
          return;
        }
        this.valueStart(c);
        return;
      case 'value':
        this.valueStart(c);
        return;
      case 'key-or-end':
        if (c === 0x7d /* } */) {
          this.pos++;
          this.close();
          return;
        }
        this.memberName(c);
        return;
      case 'key':
        this.memberName(c);
        return;
      case 'after': {
        const top = this.stack[this.stack.length - 1]!;
        if (c === 0x2c /* , */) {
          this.pos++;
          this.state = top.list ? 'value' : 'key';
        } else if ((c === 0x5d && top.list) || (c === 0x7d && top.members)) {
          this.pos++;
          this.close();
        } else {
          this.unexpected();
        }
        return;
      }
      case 'done':
        return;
    }
  }

  private valueStart(c: number): void {
    if (c === 0x7b /* { */) {
      this.pos++;
      this.open({ members: {}, key: '' });
      this.state = 'key-or-end';
    } else if (c === 0x5b /* [ */) {
      this.pos++;
      this.open({ list: [] });
      this.state = 'value-or-end';
    } else if (c === 0x22 /* " */) {
      this.put(this.readText());
    } else if (c === 0x2d /* - */ || (c >= 0x30 && c <= 0x39)) {
      NUMBER.lastIndex = this.pos;
      const m = NUMBER.exec(this.text);
      if (!m) this.unexpected();
      this.pos += m![0].length;
      this.put(Number(m![0]));
    } else if (this.text.startsWith('true', this.pos)) {
      this.pos += 4;
      this.put(true);
    } else if (this.text.startsWith('false', this.pos)) {
      this.pos += 5;
      this.put(false);
    } else if (this.text.startsWith('null', this.pos)) {
      this.pos += 4;
      this.put(null);
    } else {
      this.unexpected();
    }
  }

  private memberName(c: number): void {
    if (c !== 0x22) this.unexpected();
    const key = this.readText();
    this.skipSpace();
    if (this.text.charCodeAt(this.pos) !== 0x3a /* : */) this.unexpected();
    this.pos++;
    (this.stack[this.stack.length - 1] as { key: string }).key = key;
    this.state = 'value';
  }

  /** A quoted text at `pos`; escapes are left to JSON.parse, which reads them exactly. */
  private readText(): string {
    const start = this.pos;
    let escaped = false;
    TEXT_STOP.lastIndex = start + 1;
    for (;;) {
      const m = TEXT_STOP.exec(this.text);
      if (!m) {
        this.pos = this.text.length;
        this.fail('the file ends inside a text');
      }
      const at = m!.index;
      const ch = m![0];
      if (ch === '"') {
        this.pos = at + 1;
        if (!escaped) return this.text.slice(start + 1, at);
        try {
          return JSON.parse(this.text.slice(start, at + 1)) as string;
        } catch {
          this.pos = start;
          this.fail('a text with an escape JSON does not know');
        }
      }
      if (ch === '\\') {
        escaped = true;
        TEXT_STOP.lastIndex = at + 2;
        continue;
      }
      this.pos = at;
      this.fail('a control character inside a text');
    }
  }

  private open(frame: Frame): void {
    if (this.stack.length >= this.maxDepth) {
      throw new JsonProblem(`its values are nested more than ${this.maxDepth} levels deep`, true);
    }
    this.stack.push(frame);
  }

  private close(): void {
    const frame = this.stack.pop()!;
    this.put(frame.list ?? frame.members);
  }

  private put(value: unknown): void {
    const top = this.stack[this.stack.length - 1];
    if (!top) {
      this.result = value;
      this.state = 'done';
      return;
    }
    if (top.list) top.list.push(value);
    else if (top.key === '__proto__') {
      // Assigning would set the object's prototype and lose the member, as JSON.parse does not.
      Object.defineProperty(top.members, top.key, { value, writable: true, enumerable: true, configurable: true });
    } else top.members[top.key] = value;
    this.state = 'after';
  }

  private skipSpace(): void {
    const t = this.text;
    let p = this.pos;
    for (let c = t.charCodeAt(p); c === SPACE || c === LF || c === CR || c === TAB; c = t.charCodeAt(++p));
    this.pos = p;
  }

  private unexpected(): never {
    if (this.pos >= this.text.length) this.fail('the file ends before its value does');
    return this.fail(`unexpected ${JSON.stringify(this.text[this.pos])}`);
  }

  private fail(what: string): never {
    if (this.pos >= this.text.length) throw new JsonProblem(what);
    const before = this.text.slice(0, this.pos);
    const line = before.split('\n').length;
    const column = this.pos - before.lastIndexOf('\n');
    throw new JsonProblem(`${what} at line ${line}, column ${column}`);
  }
}
