import { lazy, Suspense } from 'react';

// The chooser is opened rarely, so it loads with its first opening instead of with the first screen.
const LayoutChooser = lazy(() => import('./LayoutChooser').then((m) => ({ default: m.LayoutChooser })));

export function LayoutChooserLoader({ onClose }: { onClose: () => void }) {
  return (
    <Suspense fallback={null}>
      <LayoutChooser onClose={onClose} />
    </Suspense>
  );
}
