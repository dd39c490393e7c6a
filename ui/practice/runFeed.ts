import { useCallback, useSyncExternalStore } from 'react';
import type { RunSnapshot } from './logic/engine';

/**
 * The run as it changes key by key. Screens re-render only when the run begins, resets or
 * finishes; the widgets that show the live state (text, figures, keyboard) follow this feed
 * themselves, so a key press redraws only what it changed.
 */
export interface RunFeed {
  get(): RunSnapshot;
  /** The physical key (KeyboardEvent.code) of the latest press; empty when the press named none. */
  pressedCode(): string;
  subscribe(listener: () => void): () => void;
}

export interface RunFeedSource extends RunFeed {
  set(next: RunSnapshot): void;
  /** Notes the key of a press before the snapshot it brings is set. */
  setCode(code: string): void;
}

export function createRunFeed(initial: RunSnapshot): RunFeedSource {
  let current = initial;
  let code = '';
  const listeners = new Set<() => void>();
  return {
    get: () => current,
    pressedCode: () => code,
    setCode(next) {
      code = next;
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    set(next) {
      if (next === current) return;
      current = next;
      for (const l of listeners) l();
    },
  };
}

const NO_FEED = { get: () => null, subscribe: () => () => {} };

/** One value of the live run, or `fallback` without a feed; re-renders only when it changes. */
export function useRunValue<T>(feed: RunFeed | undefined, pick: (s: RunSnapshot) => T, fallback: T): T {
  const source = feed ?? NO_FEED;
  const read = useCallback(() => {
    const s = source.get();
    return s === null ? fallback : pick(s);
  }, [source, pick, fallback]);
  return useSyncExternalStore(source.subscribe, read);
}
