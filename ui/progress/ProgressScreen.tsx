import { Link } from 'react-router';
import { ChartColumn } from 'lucide-react';
import { BackupSection } from './backup/BackupSection';

/** Titled panel of the progress screen. Static: nothing on this screen moves at rest. */
export function Section({ id, title, children }: { id: string; title: string; children?: React.ReactNode }) {
  return (
    <section aria-labelledby={`${id}-title`} data-section={id} className="glass mb-8 rounded-2xl border border-white/10 p-6 shadow-lg">
      <h2 id={`${id}-title`} className="mb-4 font-tektur text-xl font-bold text-white">
        {title}
      </h2>
      {children}
    </section>
  );
}

/** Your typing at a glance: totals, per-key heat map, weakest keys, history and calendar. */
export function ProgressScreen() {
  return (
    <div data-screen="ProgressScreen" className="py-8">
      <header className="mx-auto mb-10 max-w-3xl text-center">
        <div className="mb-4 inline-block rounded-full border border-indigo-500/30 bg-gray-900 p-4">
          <ChartColumn className="h-8 w-8 text-indigo-400" aria-hidden />
        </div>
        <h1 className="mb-3 bg-linear-to-r from-indigo-400 via-purple-400 to-pink-400 bg-clip-text pb-1 font-tektur text-5xl leading-tight font-extrabold text-transparent">
          Your Progress
        </h1>
        <p className="font-tektur text-lg text-gray-400">Which keys hold you back, and how far you have come.</p>
      </header>
      <Section id="totals" title="Totals" />
      <Section id="heatmap" title="Keyboard heat map" />
      <Section id="weakest" title="Weakest keys" />
      <Section id="history" title="History" />
      <Section id="calendar" title="Practice calendar" />
      <BackupSection />
      <p className="text-center">
        <Link to="/level/1" className="text-indigo-300 underline">
          Start with level 1
        </Link>
      </p>
    </div>
  );
}
