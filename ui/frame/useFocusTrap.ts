import { useCallback, useEffect, useLayoutEffect, useRef, type RefObject } from 'react';

const TABBABLE = 'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

/** The elements Tab stops at inside `roots`, in their order. */
function tabbables(roots: readonly (HTMLElement | null)[]): HTMLElement[] {
  const out: HTMLElement[] = [];
  for (const root of roots) {
    if (!root) continue;
    if (root.matches(TABBABLE)) out.push(root);
    for (const el of root.querySelectorAll<HTMLElement>(TABBABLE)) if (el.getClientRects().length > 0) out.push(el);
  }
  return out;
}

export interface FocusTrap {
  /** Closes: focus goes back to what had it when the trap opened, then `onClose` runs. */
  close(): void;
}

/**
 * Keeps the keyboard inside an open dialog or drawer: focus moves into it when it opens, Tab and
 * Shift+Tab cycle through its controls, Escape closes it, and closing gives the focus back to
 * what opened it. `roots` are the parts that count as inside, in Tab order (a drawer and the
 * button that toggles it); `initial` is focused first, else the first control. `present` turns
 * false when something else closed it and it only plays its exit: the focus goes back at once.
 */
export function useFocusTrap(
  roots: readonly RefObject<HTMLElement | null>[],
  onClose: () => void,
  { initial, present = true }: { initial?: RefObject<HTMLElement | null>; present?: boolean } = {},
): FocusTrap {
  const opener = useRef<HTMLElement | null>(null);
  const open = useRef(true);
  // The listeners reach the latest arguments through this ref.
  const latest = useRef({ roots, onClose, initial });
  useLayoutEffect(() => {
    latest.current = { roots, onClose, initial };
  });

  const inside = useCallback((el: Element | null) => !!el && latest.current.roots.some((r) => r.current?.contains(el)), []);

  const giveBack = useCallback(() => {
    const back = opener.current;
    opener.current = null;
    // Only when the focus is still ours to give: a navigation may already have placed it elsewhere.
    const active = document.activeElement;
    if (back?.isConnected && (active === document.body || active === null || inside(active))) back.focus({ preventScroll: true });
  }, [inside]);

  const close = useCallback(() => {
    if (!open.current) return;
    open.current = false;
    giveBack();
    latest.current.onClose();
  }, [giveBack]);

  useEffect(() => {
    open.current = true;
    const active = document.activeElement;
    opener.current = active instanceof HTMLElement && active !== document.body ? active : null;
    const { roots: parts, initial: first } = latest.current;
    const target = first?.current ?? tabbables(parts.map((r) => r.current)).find((el) => !(el === opener.current)) ?? null;
    target?.focus({ preventScroll: true });

    const onKeyDown = (event: KeyboardEvent) => {
      if (!open.current) return;
      if (event.key === 'Escape') {
        event.preventDefault();
        close();
        return;
      }
      if (event.key !== 'Tab') return;
      const stops = tabbables(latest.current.roots.map((r) => r.current));
      if (stops.length === 0) return;
      const at = stops.indexOf(document.activeElement as HTMLElement);
      const step = event.shiftKey ? -1 : 1;
      // Leaving at either end, or coming from outside, wraps around within the trap.
      if (at === -1 || (step === 1 && at === stops.length - 1) || (step === -1 && at === 0)) {
        event.preventDefault();
        stops[at === -1 ? (step === 1 ? 0 : stops.length - 1) : step === 1 ? 0 : stops.length - 1]!.focus();
      }
    };
    document.addEventListener('keydown', onKeyDown);
    return () => {
      document.removeEventListener('keydown', onKeyDown);
      // Unmounted without `close` (a navigation, a parent closing it): the focus still goes back.
      if (open.current) giveBack();
    };
  }, [close, giveBack]);

  useEffect(() => {
    if (present || !open.current) return;
    open.current = false;
    giveBack();
  }, [present, giveBack]);

  return { close };
}
