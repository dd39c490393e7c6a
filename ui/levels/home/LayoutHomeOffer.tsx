import { useState } from 'react';
import { AnimatePresence } from 'motion/react';
import { keepUsLayout, useCurrentLayout } from '../../practice/currentLayout';
import { LayoutButton } from '../../practice/LayoutControls';
import { LayoutChooserLoader as LayoutChooser } from '../../practice/LayoutChooserLoader';

const SMALL = 'mt-4 rounded-lg border border-gray-700 bg-gray-900/60 px-3 py-1.5 text-sm text-gray-300 hover:bg-gray-800 hover:text-white';

/**
 * Before any layout was chosen, one line offers the choice (US QWERTY is taught meanwhile);
 * dismissing it keeps US QWERTY as the choice, so it is not offered again. After a choice, the
 * layout's button.
 */
export function LayoutHomeOffer() {
  const { unchosen } = useCurrentLayout();
  const [choosing, setChoosing] = useState(false);
  if (!unchosen) {
    return (
      <div>
        <LayoutButton className={SMALL} />
      </div>
    );
  }
  return (
    <p data-layout-home-offer className="mt-4 text-sm text-gray-300">
      Learning on another keyboard layout (Dvorak, Colemak, German, French, …)?{' '}
      <button type="button" onClick={() => setChoosing(true)} className="rounded px-1 text-indigo-300 underline underline-offset-2 hover:text-indigo-200">
        Choose a layout
      </button>{' '}
      <button type="button" onClick={keepUsLayout} className="rounded px-1 text-gray-400 underline underline-offset-2 hover:text-gray-200">
        Keep US QWERTY
      </button>
      <AnimatePresence>{choosing && <LayoutChooser onClose={() => setChoosing(false)} />}</AnimatePresence>
    </p>
  );
}
