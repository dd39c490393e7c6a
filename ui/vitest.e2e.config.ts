import { defineConfig } from 'vitest/config';

// Browser tests drive Debian's Chromium against build/clavora-serve; one file at a time on two cores.
export default defineConfig({
  test: {
    include: ['e2e/**/*.e2e.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // A poll waits for a state the page reaches on its own; one second (the default) is too
    // little on a machine whose cores are busy with something else.
    expect: { poll: { timeout: 20_000 } },
    globalSetup: ['e2e/global-setup.ts'],
  },
});
