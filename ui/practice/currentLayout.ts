import { useSyncExternalStore } from 'react';
import { layoutById, layoutOnShape, type Layout } from './logic/layoutApi';
import { readLayoutChoice, saveLayoutChoice, US_CHOICE, type ChoiceRead, type LayoutChoice } from './logic/layoutChoice';
import { pageStorage } from './pageStorage';
import { reportSaveFailure, storageProblems } from './storageProblem';

// The layout the user learns, shared by the keyboard, the typing input, the level screens and the
// statistics. Read from storage once, when first asked for; a choice made in the chooser is
// written (and read back) and then shown everywhere at once.

export interface CurrentLayout {
  readonly choice: LayoutChoice;
  readonly layout: Layout;
  /** Nothing was ever chosen. */
  readonly unchosen: boolean;
}

const listeners = new Set<() => void>();
let current: CurrentLayout | null = null;

function layoutOf(choice: LayoutChoice): Layout {
  // Every stored id has passed the list of layouts; US stands in should one ever go missing.
  return layoutOnShape(layoutById(choice.id) ?? layoutById('us')!, choice.shape);
}

function fromRead(read: ChoiceRead): CurrentLayout {
  return { choice: read.choice, layout: layoutOf(read.choice), unchosen: read.absent };
}

function load(): CurrentLayout {
  const read = readLayoutChoice(pageStorage);
  if (read.damaged !== null) {
    console.error('Failed to load keyboardLayout:', read.damaged);
    storageProblems.notice({
      heading: 'Keyboard layout choice could not be read:',
      reason: `${read.damaged}. US QWERTY is used until you choose a layout again.`,
    });
  }
  return fromRead(read);
}

export function currentLayout(): CurrentLayout {
  current ??= load();
  return current;
}

function set(next: CurrentLayout): void {
  current = next;
  for (const l of listeners) l();
}

/** Keeps and applies the user's choice; false when the storage did not keep it (it applies all the same). */
export function chooseLayout(choice: LayoutChoice): boolean {
  const kept = saveLayoutChoice(pageStorage, choice, (failure) => {
    console.error('Failed to save keyboardLayout:', failure);
    reportSaveFailure(failure);
  });
  set({ choice, layout: layoutOf(choice), unchosen: false });
  return kept;
}

/** Keeps US QWERTY as a choice: the offer to choose another layout is not made again. */
export function keepUsLayout(): boolean {
  return chooseLayout(US_CHOICE);
}

/** The stored choice changed from elsewhere (a restored backup): read it again. */
export function refreshLayout(): void {
  set(load());
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useCurrentLayout(): CurrentLayout {
  return useSyncExternalStore(subscribe, currentLayout);
}

let choosing = 0;

/** While the chooser is open the typing run hears no keys: they belong to the dialog. */
export function layoutChooserOpen(): boolean {
  return choosing > 0;
}

export function noteLayoutChooser(open: boolean): void {
  choosing = Math.max(0, choosing + (open ? 1 : -1));
}
