import { useEffect, useRef } from 'react';
import { useEffectsMode } from '../practice/effectsMode';

// How long the stars rest after the last key press.
const REST_MS = 2000;

/**
 * Three drifting star layers; purely decorative. They rest while the user types: every glass
 * panel blurs what lies behind it, so moving stars make the view redo those blurs on each frame,
 * which without GPU compositing costs several frames per key press.
 */
export function Stars() {
  const ref = useRef<HTMLDivElement>(null);
  // Light effects keep the stars still anyway: nothing to do per key.
  const light = useEffectsMode() === 'light';

  useEffect(() => {
    const el = ref.current;
    if (!el || light) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const onKey = () => {
      el.classList.add('stars-resting');
      clearTimeout(timer);
      timer = setTimeout(() => el.classList.remove('stars-resting'), REST_MS);
    };
    window.addEventListener('keydown', onKey, { capture: true, passive: true });
    return () => {
      window.removeEventListener('keydown', onKey, { capture: true });
      clearTimeout(timer);
      el.classList.remove('stars-resting');
    };
  }, [light]);

  return (
    <div ref={ref} className="stars-container" aria-hidden="true">
      <div className="stars" />
      <div className="stars2" />
      <div className="stars3" />
    </div>
  );
}
