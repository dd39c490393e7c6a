import { describe, expect, it } from 'vitest';
import { isLanguageTag, mendPageLanguage } from './languageTag';

describe('the page language', () => {
  it.each([
    ['en-US', true],
    ['de', true],
    ['C', false],
    ['C.UTF-8', false],
    ['', false],
  ])('%j is a tag Intl takes: %s', (tag, ok) => {
    expect(isLanguageTag(tag)).toBe(ok);
  });

  it('a system language Intl refuses becomes US English, and formatting with it works', () => {
    const nav = { language: 'C', languages: ['C', 'fr-FR'] } as unknown as Navigator;
    expect(mendPageLanguage(nav)).toBe(true);
    expect(nav.language).toBe('en-US');
    expect(nav.languages).toEqual(['fr-FR']);
    expect(() => new Intl.NumberFormat(nav.language)).not.toThrow();
  });

  it('a language Intl takes is left as it is', () => {
    const nav = { language: 'de-DE', languages: ['de-DE'] } as unknown as Navigator;
    expect(mendPageLanguage(nav)).toBe(false);
    expect(nav.language).toBe('de-DE');
  });
});
