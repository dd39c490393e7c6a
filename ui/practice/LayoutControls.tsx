import { useState } from 'react';
import { AnimatePresence } from 'motion/react';
import { chooseLayout, useCurrentLayout } from './currentLayout';
import { dismissLayoutOffer, useLayoutOffer } from './layoutOffer';
import { defaultShapeOf, layoutName } from './logic/layoutChoice';
import { LayoutChooserLoader as LayoutChooser } from './LayoutChooserLoader';

const BUTTON = 'rounded-lg bg-gray-800 px-3 py-1.5 text-sm text-gray-300 transition-colors hover:bg-gray-700';
const LINK = 'rounded px-1 text-indigo-300 underline underline-offset-2 hover:text-indigo-200';

export function layoutButtonLabel(name: string): string {
  return `Layout: ${name}`;
}

/** "Layout: US QWERTY": opens the chooser. Used beside the keyboard's controls and on other screens. */
export function LayoutButton({ className = BUTTON }: { className?: string }) {
  const { layout } = useCurrentLayout();
  const [open, setOpen] = useState(false);
  return (
    <>
      <button
        type="button"
        data-layout-button
        // Beside a typing text, keep the focus where typing happens until the dialog takes it.
        onMouseDown={(e) => e.preventDefault()}
        onClick={() => setOpen(true)}
        className={className}
      >
        {layoutButtonLabel(layout.name)}
      </button>
      <AnimatePresence>{open && <LayoutChooser onClose={() => setOpen(false)} />}</AnimatePresence>
    </>
  );
}

/** The one-line offer made when the keys typed do not fit the chosen layout. */
export function LayoutOfferLine() {
  const offer = useLayoutOffer();
  const { choice, layout } = useCurrentLayout();
  if (offer === null) return null;
  // A layout switched to comes on its usual shape, as in the chooser.
  const take = (emulate: boolean, id = choice.id) => {
    chooseLayout({ id, shape: id === choice.id ? choice.shape : defaultShapeOf(id), emulate });
    dismissLayoutOffer();
  };
  return (
    <p role="status" data-layout-offer className="mb-3 rounded-lg border border-amber-500/40 bg-gray-900 px-3 py-2 text-sm text-gray-200">
      Your keys do not type as {layout.name}.{' '}
      {offer.detected !== null && (
        <>
          <button type="button" className={LINK} onMouseDown={(e) => e.preventDefault()} onClick={() => take(false, offer.detected!)}>
            Switch to {layoutName(offer.detected)}
          </button>{' '}
          or{' '}
        </>
      )}
      <button type="button" className={LINK} onMouseDown={(e) => e.preventDefault()} onClick={() => take(true)}>
        Emulate {layout.name} on this keyboard
      </button>{' '}
      <button type="button" aria-label="Dismiss" className={`${LINK} ml-2 no-underline`} onMouseDown={(e) => e.preventDefault()} onClick={dismissLayoutOffer}>
        ✕
      </button>
    </p>
  );
}
