import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { practiceWords } from './scripts/practiceWords.ts';
export default defineConfig({
  plugins: [react(), tailwindcss(), practiceWords()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // One stylesheet and one main script; the statistics screens, opened less often, come in their
    // own scripts loaded when first shown.
    cssCodeSplit: false,
    assetsInlineLimit: 0,
    rollupOptions: {
      output: {
        chunkFileNames: 'assets/[name]-[hash].js',
        // Everything but the statistics screens goes in the main script, libraries' own lazy parts too.
        manualChunks: (id) => (/[\\/]ui[\\/]progress[\\/]|virtual:practice-words/.test(id) ? null : 'index'),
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
  },
});
