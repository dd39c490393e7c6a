import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { readFileSync } from 'node:fs';
import { practiceWords } from './scripts/practiceWords.ts';
import { testWords } from './scripts/testWords.ts';

// The version the page names (in its backup files) is the package's.
const { version } = JSON.parse(readFileSync(new URL('./package.json', import.meta.url), 'utf8')) as { version: string };

// Modules that load with the screen that needs them, never with the first screen.
const LAZY = [
  /[\\/]ui[\\/](progress|freeplay)[\\/]/,
  // the stores only your texts, the speed test and the statistics read
  /[\\/]ui[\\/]practice[\\/](logic[\\/](jsonStore|customTexts|testResults)|testResultsStore)\.ts/,
  // the per-key statistics: a run's figures, their folding and their store, which nothing needs
  // while a key is pressed (loaded by practice/statistics.ts)
  /[\\/]ui[\\/]practice[\\/](statisticsPart|keyStatsStore|logic[\\/](keyStats|runFigures))\.ts$/,
  /[\\/]ui[\\/]layouts[\\/]generated[\\/]levels[\\/]/,
  /[\\/]ui[\\/]practice[\\/]LayoutChooser\.tsx$/,
  /[\\/]node_modules[\\/]uplot[\\/]/,
  /virtual:(practice|test)-words/,
];

export default defineConfig({
  plugins: [react(), tailwindcss(), practiceWords(), testWords()],
  define: { 'import.meta.env.VITE_APP_VERSION': JSON.stringify(version) },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // One stylesheet and one main script; the statistics screens, opened less often, come in their
    // own scripts loaded when first shown.
    cssCodeSplit: false,
    assetsInlineLimit: 0,
    rollupOptions: {
      output: {
        // Non-ASCII characters escaped: WebKit keeps a script with any character beyond Latin-1 as
        // two bytes per character, which doubled the main script's source in the page's memory.
        charset: 'ascii',
        chunkFileNames: 'assets/[name]-[hash].js',
        // Everything but what opens with its own screen goes in the main script, libraries' own lazy
        // parts too: the statistics screens and the chart library only they use, your texts and the
        // speed test, and the levels of the layouts other than US and UK.
        manualChunks: (id) => (LAZY.some((re) => re.test(id)) ? null : 'index'),
        // The page names "assets/index-<hash>.css" beside "assets/index-<hash>.js".
        assetFileNames: (info) =>
          info.names.some((n) => n.endsWith('.css')) ? 'assets/index-[hash][extname]' : 'assets/[name]-[hash][extname]',
      },
    },
  },
  test: {
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['node_modules/**', 'dist/**', 'e2e/**'],
    environment: 'node',
    // A budget, not a measure: the table tests that generate every layout's levels or read every
    // text take a fraction of a second alone and many times that beside a build on two cores.
    testTimeout: 60_000,
  },
});
