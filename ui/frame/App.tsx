import { useEffect, useRef, useSyncExternalStore } from 'react';
import { AppHeader } from './header/AppHeader';
import { RouteView } from './RouteView';
import type { createShellState } from './shellInfo';
import { Stars } from './Stars';
import { StorageNotice } from './StorageNotice';
import { UsagePing } from './UsagePing';
import { LiveRegion } from '../practice/announcer';

/**
 * Keeps the page's scroll padding at the height of what sticks to its top (the header, and a
 * notice under it), so nothing scrolled into view (the typing text's line, a focused control)
 * ends up under them.
 */
function useStickyTop() {
  const sticky = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const el = sticky.current;
    if (!el) return;
    const root = document.documentElement;
    const set = () => {
      root.style.scrollPaddingTop = `${el.offsetHeight}px`;
    };
    set();
    const observer = new ResizeObserver(set);
    observer.observe(el);
    return () => {
      observer.disconnect();
      root.style.scrollPaddingTop = '';
    };
  }, []);
  return sticky;
}

export function App({ shellState }: { shellState: ReturnType<typeof createShellState> }) {
  const shell = useSyncExternalStore(shellState.subscribe, shellState.current);
  const sticky = useStickyTop();
  return (
    // "isolate" lets the star layers draw above this gradient and below the content.
    <div className="font-sans font-ubuntu relative isolate min-h-screen bg-linear-to-br from-gray-900 via-gray-800 to-gray-900 text-gray-100">
      <Stars />
      {/* The notices stick below the header: a screen that scrolls never hides them. */}
      <div ref={sticky} className="sticky top-0 z-50">
        <AppHeader />
        <StorageNotice shell={shell} />
      </div>
      <UsagePing />
      <LiveRegion />
      <main className="container relative z-10 mx-auto px-4 pb-12">
        <RouteView />
      </main>
    </div>
  );
}
