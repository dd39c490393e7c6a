// A system without a locale (LANG=C, as in many minimal installs) gives the page "C" as its
// language, which every Intl constructor refuses: a library that formats with the page's language
// then throws as it loads. Such a page is given "en-US", the language of the interface.

/** Whether Intl takes this tag. */
export function isLanguageTag(tag: string): boolean {
  try {
    return Intl.getCanonicalLocales(tag).length === 1;
  } catch {
    return false;
  }
}

/** Replaces a language the page cannot format with by US English; true when it did. */
export function mendPageLanguage(nav: Navigator): boolean {
  if (isLanguageTag(nav.language)) return false;
  Object.defineProperty(nav, 'language', { value: 'en-US', configurable: true });
  const kept = nav.languages.filter(isLanguageTag);
  Object.defineProperty(nav, 'languages', { value: Object.freeze(kept.length > 0 ? kept : ['en-US']), configurable: true });
  return true;
}
