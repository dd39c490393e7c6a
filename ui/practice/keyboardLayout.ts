// The on-screen keyboard's key table and the rules that decide what it lights and shows.
// Pure: the component draws these caps and asks these functions, nothing more.

export type KeyWidth = 'normal' | 'wide' | 'space';

export interface KeyCap {
  /** Compared with the lit key (which is already lower case). */
  value: string;
  label: string;
  /** The character the key gives with Shift, drawn under the label. */
  sub?: string;
  width: KeyWidth;
  /** Resting place of a finger: drawn with its own border. */
  home?: boolean;
}

export type LayoutName = 'full' | 'compact';
export type ThemeName = 'default' | 'neon' | 'minimal';

const HOME = new Set(['a', 's', 'd', 'f', 'j', 'k', 'l']);

const letters = (chars: string): KeyCap[] =>
  [...chars].map((c) => ({ value: c, label: c.toUpperCase(), width: 'normal', home: HOME.has(c) || undefined }));

/** Keys whose caps show the unshifted character above the shifted one. */
const symbols = (pairs: string): KeyCap[] => {
  const out: KeyCap[] = [];
  for (let i = 0; i < pairs.length; i += 2) out.push({ value: pairs[i]!, label: pairs[i]!, sub: pairs[i + 1]!, width: 'normal' });
  return out;
};

const named = (value: string, label: string, width: KeyWidth = 'wide'): KeyCap => ({ value, label, width });
const space: KeyCap = { value: ' ', label: '', width: 'space' };

export const FULL_LAYOUT: readonly (readonly KeyCap[])[] = [
  [...symbols('`~1!2@3#4$5%6^7&8*9(0)-_=+'), named('backspace', '⌫')],
  [named('tab', '⇥'), ...letters('qwertyuiop'), ...symbols('[{]}\\|')],
  [named('capslock', '⇪'), ...letters('asdfghjkl'), ...symbols(';:\'"'), named('enter', '↵')],
  [named('shift', '⇧'), ...letters('zxcvbnm'), ...symbols(',<.>/?'), named('shift', '⇧')],
  [named('ctrl', 'ctrl'), named('alt', 'alt'), named('cmd', 'cmd'), space, named('cmd', 'cmd'), named('alt', 'alt'), named('ctrl', 'ctrl')],
];

export const COMPACT_LAYOUT: readonly (readonly KeyCap[])[] = [
  letters('qwertyuiop'),
  letters('asdfghjkl'),
  [...letters('zxcvbnm'), named('backspace', '⌫', 'normal')],
  [named('shift', '⇧'), space, named('enter', '↵')],
];

export function layoutRows(layout: LayoutName): readonly (readonly KeyCap[])[] {
  return layout === 'full' ? FULL_LAYOUT : COMPACT_LAYOUT;
}

/** A cap lights when its value matches the last key pressed; twin caps (both Shifts) light together. */
export function isLit(cap: KeyCap, litKey: string): boolean {
  return litKey !== '' && cap.value.toLowerCase() === litKey;
}

/** Below this window width the keyboard is "narrow": compact only, no layout button. */
export const NARROW_BELOW = 768;

/**
 * The layout after a look at the window width. A narrow window forces the compact layout; a wide one
 * keeps whatever was chosen, so widening never brings the full layout back by itself.
 */
export function fitLayout(layout: LayoutName, windowWidth: number): { layout: LayoutName; narrow: boolean } {
  const narrow = windowWidth < NARROW_BELOW;
  return { layout: narrow ? 'compact' : layout, narrow };
}

const THEMES: readonly ThemeName[] = ['default', 'neon', 'minimal'];

export function nextTheme(theme: ThemeName): ThemeName {
  return THEMES[(THEMES.indexOf(theme) + 1) % THEMES.length]!;
}

export function themeButtonText(theme: ThemeName): string {
  return `Theme: ${theme[0]!.toUpperCase()}${theme.slice(1)}`;
}

/** The layout button names the layout it switches to. */
export function layoutButtonText(layout: LayoutName): string {
  return `${layout === 'full' ? 'Compact' : 'Full'} Layout`;
}

export function historyButtonText(shown: boolean): string {
  return `${shown ? 'Hide' : 'Show'} History`;
}

export const RECENT_LIMIT = 10;

/** Newest first, at most ten; `T` lets the caller carry an identity for each entry. */
export function pushRecent<T>(recent: readonly T[], entry: T): T[] {
  return [entry, ...recent.slice(0, RECENT_LIMIT - 1)];
}

/** How a recent key is written on its chip: a space would be invisible. */
export function chipText(key: string): string {
  return key === ' ' ? '␣' : key;
}
