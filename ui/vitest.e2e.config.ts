import { defineConfig } from 'vitest/config';

// Browser tests drive Debian's Chromium against build/clavora-serve; one file at a time on two cores.
export default defineConfig({
  test: {
    include: ['e2e/**/*.e2e.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
    globalSetup: ['e2e/global-setup.ts'],
  },
});
