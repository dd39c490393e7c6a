// The passages of levels 29 to 40 must grow harder from level to level on every
// measure a typist feels: longer words, more long words, and more punctuation,
// capitals and digits to reach for. A level may dip below the one before it only
// by a hair, and the last level must stand clearly above the first.
import { describe, expect, test } from 'vitest';
import { catalogue } from './catalogue';

interface Difficulty {
  lettersPerWord: number;
  longWordShare: number;
  punctuation: number;
  capitals: number;
  digits: number;
}

type Measure = keyof Difficulty;

const MEASURES: { key: Measure; label: string; tolerance: number; rise: number }[] = [
  { key: 'lettersPerWord', label: 'letters/word', tolerance: 0.02, rise: 0.5 },
  { key: 'longWordShare', label: '7+ letters %', tolerance: 0.5, rise: 8 },
  { key: 'punctuation', label: 'punct/100', tolerance: 0.05, rise: 0.25 },
  { key: 'capitals', label: 'caps/100', tolerance: 0.05, rise: 0.25 },
  { key: 'digits', label: 'digits/100', tolerance: 0.05, rise: 0.4 },
];

/** A level's figures over all its passages together. Words are the letters of each space-separated token. */
function difficulty(texts: readonly string[]): Difficulty {
  const all = texts.join(' ');
  const words = all
    .split(' ')
    .map((token) => token.replace(/[^A-Za-z]/g, ''))
    .filter(Boolean);
  const letters = words.reduce((sum, word) => sum + word.length, 0);
  const per100 = (pattern: RegExp) => ((all.match(pattern) ?? []).length * 100) / all.length;
  return {
    lettersPerWord: letters / words.length,
    longWordShare: (100 * words.filter((word) => word.length >= 7).length) / words.length,
    punctuation: per100(/[.,;:'-]/g),
    capitals: per100(/[A-Z]/g),
    digits: per100(/[0-9]/g),
  };
}

const passageLevels = catalogue
  .filter((level) => level.id >= 29)
  .map((level) => ({ id: level.id, figures: difficulty(level.sublevels.map((s) => s.text)) }));

describe('passage difficulty', () => {
  test('the measure counts letters, long words, punctuation, capitals and digits', () => {
    const figures = difficulty(["At 6:40 a.m. Kenji's drum turned; it's steady.", 'Dr. Lindqvist wept.']);
    // Words: At, am, Kenjis, drum, turned, its, steady, Dr, Lindqvist, wept (digits-only tokens are not words).
    expect(figures.lettersPerWord).toBeCloseTo(44 / 10);
    expect(figures.longWordShare).toBeCloseTo(10);
    const text = "At 6:40 a.m. Kenji's drum turned; it's steady. Dr. Lindqvist wept.";
    expect(figures.punctuation).toBeCloseTo((9 * 100) / text.length);
    expect(figures.capitals).toBeCloseTo((4 * 100) / text.length);
    expect(figures.digits).toBeCloseTo((3 * 100) / text.length);
  });

  test('rises from level 29 to level 40 on every measure', () => {
    const header = ['level', ...MEASURES.map((m) => m.label)].map((c) => c.padStart(13)).join('');
    const rows = passageLevels.map(({ id, figures }) =>
      [String(id), ...MEASURES.map((m) => figures[m.key].toFixed(2))].map((c) => c.padStart(13)).join(''),
    );
    console.log(['Passage difficulty by level', header, ...rows].join('\n'));

    const faults: string[] = [];
    for (const { key, label, tolerance, rise } of MEASURES) {
      passageLevels.slice(1).forEach(({ id, figures }, i) => {
        const before = passageLevels[i]!.figures[key];
        if (figures[key] < before - tolerance) {
          faults.push(`${label}: level ${id} (${figures[key].toFixed(2)}) falls below level ${id - 1} (${before.toFixed(2)})`);
        }
      });
      const first = passageLevels[0]!.figures[key];
      const last = passageLevels.at(-1)!.figures[key];
      if (last - first < rise) faults.push(`${label}: level 40 is only ${(last - first).toFixed(2)} above level 29`);
    }
    expect(faults).toEqual([]);
  });
});
