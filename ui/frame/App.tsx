import { AppHeader } from './header/AppHeader';
import { RouteView } from './RouteView';
import type { ShellInfo } from './shellInfo';
import { Stars } from './Stars';
import { StorageNotice } from './StorageNotice';
import { UsagePing } from './UsagePing';
import { LiveRegion } from '../practice/announcer';

export function App({ shell }: { shell: ShellInfo }) {
  return (
    // "isolate" lets the star layers draw above this gradient and below the content.
    <div className="font-sans font-ubuntu relative isolate min-h-screen bg-linear-to-br from-gray-900 via-gray-800 to-gray-900 text-gray-100">
      <Stars />
      <AppHeader />
      <StorageNotice folder={shell.dataFolder} />
      <UsagePing />
      <LiveRegion />
      <main className="container relative z-10 mx-auto px-4 pb-12">
        <RouteView />
      </main>
    </div>
  );
}
