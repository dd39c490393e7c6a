import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { TestProject } from 'vitest/node';

// Starts the project's own loopback server once for all browser tests and hands its address on.
const server = fileURLToPath(new URL('../../build/clavora-serve', import.meta.url));
let child: ChildProcess | undefined;

declare module 'vitest' {
  export interface ProvidedContext {
    baseUrl: string;
  }
}

export default async function setup(project: TestProject) {
  // E2E_BASE_URL points the tests at another server (e.g. `vite preview`) while developing.
  if (process.env.E2E_BASE_URL) {
    project.provide('baseUrl', process.env.E2E_BASE_URL);
    return;
  }
  if (!existsSync(server)) throw new Error(`${server} is missing: run "make build" first`);
  child = spawn(server, ['--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const baseUrl = await new Promise<string>((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`clavora-serve did not start: ${seen}`)), 15_000);
    child!.stdout!.on('data', (chunk: Buffer) => {
      seen += chunk.toString();
      const m = /listening on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(seen);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]!);
      }
    });
    child!.on('exit', (code) => reject(new Error(`clavora-serve exited with ${code}`)));
  });
  project.provide('baseUrl', baseUrl);
  return () => {
    child?.kill('SIGTERM');
  };
}
