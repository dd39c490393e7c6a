// Sizes of what the interface ships: script, stylesheet and fonts, raw and Brotli (quality 11).
// Usage: node bench/ui-sizes.mjs [ui/dist]
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const dist = process.argv[2] ?? new URL('../ui/dist', import.meta.url).pathname;
const br = (buf) =>
  brotliCompressSync(buf, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_LGWIN]: 24 } }).length;
const files = readdirSync(join(dist, 'assets')).map((f) => join(dist, 'assets', f));
const row = (label, list) => {
  const raw = list.reduce((s, f) => s + statSync(f).size, 0);
  const comp = list.reduce((s, f) => s + br(readFileSync(f)), 0);
  console.log(`${label.padEnd(12)} ${String(list.length).padStart(3)} file(s) ${String(raw).padStart(9)} B raw ${String(comp).padStart(9)} B brotli`);
};
row('script', files.filter((f) => f.endsWith('.js')));
row('stylesheet', files.filter((f) => f.endsWith('.css')));
row('fonts', files.filter((f) => /\.woff2?$/.test(f)));
console.log('reference    script 525586 B, stylesheet 47146 B (raw)');
