import { useSyncExternalStore } from 'react';
import type { LayoutId } from './logic/layoutApi';

// The offer made when the keys typed do not fit the chosen layout: shown once per session, as one
// line above the keyboard, until the typist takes it up or dismisses it.

export interface LayoutOffer {
  /** The layout the keys point to; null when none fits (emulation is still offered). */
  readonly detected: LayoutId | null;
}

const listeners = new Set<() => void>();
let offer: LayoutOffer | null = null;
let made = false;

/** Whether the offer may still be made in this session. */
export function offerPending(): boolean {
  return !made;
}

export function makeLayoutOffer(next: LayoutOffer): void {
  if (made) return;
  made = true;
  offer = next;
  for (const l of listeners) l();
}

export function dismissLayoutOffer(): void {
  if (offer === null) return;
  offer = null;
  for (const l of listeners) l();
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useLayoutOffer(): LayoutOffer | null {
  return useSyncExternalStore(subscribe, () => offer);
}
