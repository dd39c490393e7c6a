import { defineConfig } from 'vitest/config';

// Browser tests drive Debian's Chromium against build/clavora-serve. A test mostly waits on the
// page (loads, animations, timers): one file at a time kept a quiet two-core machine at a third of
// one core for 12 minutes. Two files at a time, each with its own browser.
export default defineConfig({
  test: {
    include: ['e2e/**/*.e2e.ts'],
    environment: 'node',
    fileParallelism: true,
    maxWorkers: 2,
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // A poll waits for a state the page reaches on its own; one second (the default) is too
    // little on a machine whose cores are busy with something else.
    expect: { poll: { timeout: 20_000 } },
    globalSetup: ['e2e/global-setup.ts'],
  },
});
