import { useEffect } from 'react';
import { useEffectsMode } from '../practice/effectsMode';
import { pageStepHost, stepDecorations } from './steppedDecorations';

// How long the endless decorations rest after the last key press.
const REST_MS = 2000;

/**
 * Three drifting star layers; purely decorative. They rest while the user types, and without a
 * GPU so do the other endless decorations (the keyboard's glow, the logo's gradient): every glass
 * panel blurs what lies behind it, so anything moving makes the view redo those blurs on each
 * frame, which in software rendering costs several frames per key press. The rest is marked on
 * the root element (`data-typing`), where the stylesheets of the decorations read it.
 */
export function Stars() {
  // Light effects keep the stars still anyway: nothing to do per key.
  const light = useEffectsMode() === 'light';

  useEffect(() => {
    if (light) return;
    const root = document.documentElement;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const onKey = () => {
      // Set once per burst of keys: a change of the root's attributes restyles the decorations.
      if (!root.hasAttribute('data-typing')) root.setAttribute('data-typing', '');
      clearTimeout(timer);
      timer = setTimeout(() => root.removeAttribute('data-typing'), REST_MS);
    };
    window.addEventListener('keydown', onKey, { capture: true, passive: true });
    return () => {
      window.removeEventListener('keydown', onKey, { capture: true });
      clearTimeout(timer);
      root.removeAttribute('data-typing');
    };
  }, [light]);

  // Without a GPU the endless decorations move in a few steps a second (see steppedDecorations).
  useEffect(() => {
    if (light || document.documentElement.dataset.renderer !== 'software') return;
    return stepDecorations(pageStepHost());
  }, [light]);

  return (
    <div className="stars-container" aria-hidden="true">
      <div className="stars" />
      <div className="stars2" />
      <div className="stars3" />
    </div>
  );
}
