import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  REST_AFTER_MS,
  SHELL_ANSWER_MS,
  createSoundPlayer,
  shellLoadMessage,
  type AudioContextLike,
  type AudioHost,
  type DecodedSound,
} from './sound';

interface FakeSource {
  buffer: unknown;
  started: number;
  stopped: number;
  connect(): void;
  disconnect(): void;
  start(): void;
  stop(): void;
}

/** A host whose context records every source; parts can be made to fail. */
function fakeHost(opts: { state?: string; fetch?: () => Promise<ArrayBuffer>; decode?: () => Promise<unknown>; context?: () => never; source?: () => never } = {}) {
  const sources: FakeSource[] = [];
  const calls = { fetch: 0, decode: 0, resume: 0, suspend: 0 };
  const context = {
    state: opts.state ?? 'running',
    destination: {},
    resume() {
      calls.resume++;
      context.state = 'running';
      return Promise.resolve();
    },
    suspend() {
      calls.suspend++;
      context.state = 'suspended';
      return Promise.resolve();
    },
    decodeAudioData() {
      calls.decode++;
      return opts.decode ? opts.decode() : Promise.resolve({ decoded: true });
    },
    createBufferSource() {
      if (opts.source) opts.source();
      const s: FakeSource = {
        buffer: null,
        started: 0,
        stopped: 0,
        connect() {},
        disconnect() {},
        start() {
          s.started++;
        },
        stop() {
          s.stopped++;
        },
      };
      sources.push(s);
      return s;
    },
  };
  const host: AudioHost = {
    fetch() {
      calls.fetch++;
      return opts.fetch ? opts.fetch() : Promise.resolve(new ArrayBuffer(8));
    },
    context: () => (opts.context ? opts.context() : (context as unknown as AudioContextLike)),
  };
  return { host, sources, calls };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('sound player', () => {
  it('fetches and decodes once, and each play cuts off the one before', async () => {
    const { host, sources, calls } = fakeHost();
    const player = createSoundPlayer('/click.mp3', 'Audio play error:', host);
    for (let i = 0; i < 3; i++) {
      player.play();
      await settle();
    }
    expect(calls).toMatchObject({ fetch: 1, decode: 1 });
    expect(sources.map((s) => [s.started, s.stopped])).toEqual([
      [1, 1],
      [1, 1],
      [1, 0],
    ]);
    expect(sources.every((s) => (s.buffer as { decoded: boolean }).decoded)).toBe(true);
  });

  it('has the sound decoded before the first play', async () => {
    const { host, calls } = fakeHost();
    createSoundPlayer('/click.mp3', 'x', host);
    await settle();
    expect(calls).toMatchObject({ fetch: 1, decode: 1 });
  });

  it('warms the path with a silent play once loaded, and not after a real play', async () => {
    const { host, sources, calls } = fakeHost({ state: 'suspended' });
    const player = createSoundPlayer('/click.mp3', 'x', host);
    player.warm();
    await settle();
    // Woken, one source started and stopped at once, with nothing in it: no sound.
    expect(calls.resume).toBe(1);
    expect(sources.map((s) => [s.buffer, s.started, s.stopped])).toEqual([[null, 1, 1]]);
    player.play();
    await settle();
    player.warm();
    await settle();
    expect(sources.map((s) => s.buffer)).toEqual([null, { decoded: true }]);
    player.dispose();
    // A failed load: nothing thrown, nothing logged until a real play.
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    createSoundPlayer('/missing.mp3', 'x', fakeHost({ fetch: () => Promise.reject(new Error('gone')) }).host).warm();
    await settle();
    expect(logged).not.toHaveBeenCalled();
  });

  it('lets the context rest once nothing has played for a while, and wakes it for the next sound', async () => {
    vi.useFakeTimers();
    const { host, calls, sources } = fakeHost();
    const player = createSoundPlayer('/click.mp3', 'x', host);
    await vi.advanceTimersByTimeAsync(REST_AFTER_MS - 100);
    player.play(); // a play puts the rest off
    await vi.advanceTimersByTimeAsync(REST_AFTER_MS - 100);
    expect(calls.suspend).toBe(0);
    await vi.advanceTimersByTimeAsync(200);
    expect(calls.suspend).toBe(1);
    player.play();
    await vi.advanceTimersByTimeAsync(0);
    expect(calls.resume).toBe(1);
    expect(sources.map((s) => s.started)).toEqual([1, 1]);
    await vi.advanceTimersByTimeAsync(REST_AFTER_MS);
    expect(calls.suspend).toBe(2);
    expect(vi.getTimerCount()).toBe(0); // at rest nothing is left to run
  });

  it('shares one load between players of the same file', async () => {
    const { host, sources, calls } = fakeHost();
    const a = createSoundPlayer('/click.mp3', 'x', host);
    a.play();
    await settle();
    a.dispose();
    const b = createSoundPlayer('/click.mp3', 'x', host);
    b.play();
    await settle();
    expect(calls).toMatchObject({ fetch: 1, decode: 1 });
    expect(sources.map((s) => s.started)).toEqual([1, 1]);
  });

  it('starts only the newest of the plays made while the file was loading', async () => {
    const { host, sources } = fakeHost();
    const player = createSoundPlayer('/click.mp3', 'x', host);
    player.play();
    player.play();
    player.play();
    await settle();
    expect(sources).toHaveLength(1);
  });

  it.each<[string, { state?: string }, number]>([
    ['a suspended context is resumed', { state: 'suspended' }, 1],
    ['a running one is left alone', { state: 'running' }, 0],
  ])('%s', async (_name, opts, resumes) => {
    const { host, calls, sources } = fakeHost(opts);
    createSoundPlayer('/click.mp3', 'x', host).play();
    await settle();
    expect(calls.resume).toBe(resumes);
    expect(sources[0]?.started).toBe(1);
  });

  it('stops the sound on dispose and plays nothing afterwards', async () => {
    const { host, sources } = fakeHost();
    const player = createSoundPlayer('/click.mp3', 'x', host);
    player.play();
    await settle();
    player.dispose();
    player.play();
    await settle();
    expect(sources.map((s) => [s.started, s.stopped])).toEqual([[1, 1]]);
  });

  const boom = new Error('boom');
  it.each<[string, Parameters<typeof fakeHost>[0]]>([
    ['the fetch fails', { fetch: () => Promise.reject(boom) }],
    ['decoding fails', { decode: () => Promise.reject(boom) }],
    ['no context can be made', { context: () => { throw boom; } }],
    ['no source can be made', { source: () => { throw boom; } }],
  ])('logs with its prefix and does not throw when %s', async (_name, opts) => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { host } = fakeHost(opts);
    const player = createSoundPlayer('/wrong.mp3', 'Error playing audio:', host);
    expect(() => player.play()).not.toThrow();
    await settle();
    expect(log).toHaveBeenCalledWith('Error playing audio:', boom);
  });

  it('tries the file again for a new player after a failed fetch', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    let fail = true;
    const { host, sources, calls } = fakeHost({
      fetch: () => (fail ? Promise.reject(new Error('offline')) : Promise.resolve(new ArrayBuffer(8))),
    });
    const first = createSoundPlayer('/click.mp3', 'x', host);
    first.play();
    await settle();
    expect(sources).toHaveLength(0);
    fail = false;
    createSoundPlayer('/click.mp3', 'x', host).play();
    await settle();
    expect(sources).toHaveLength(1);
    expect(calls.fetch).toBeGreaterThan(1);
  });
});

/** A decoded sound of the given channels. */
function decoded(sampleRate: number, ...channels: number[][]): DecodedSound {
  return {
    sampleRate,
    numberOfChannels: channels.length,
    getChannelData: (c) => Float32Array.from(channels[c]),
  };
}

/**
 * A host with the shell's player: every request is recorded, and answered by `answer` (true,
 * false, or thrown for an error reply); `contexts` counts the audio graphs asked for.
 */
function shellHost(answer: (message: string) => unknown, opts: { decodeOffline?: () => Promise<DecodedSound> } = {}) {
  const base = fakeHost();
  const posts: string[] = [];
  let contexts = 0;
  const pending: Array<() => void> = [];
  let hold = false;
  const host: AudioHost = {
    ...base.host,
    context: () => {
      contexts++;
      return base.host.context();
    },
    shell: {
      post(message) {
        posts.push(message);
        const reply = () => {
          try {
            return Promise.resolve(answer(message));
          } catch (error) {
            return Promise.reject(error);
          }
        };
        if (!hold) return reply();
        return new Promise((resolve, reject) => pending.push(() => reply().then(resolve, reject)));
      },
    },
    decodeOffline: opts.decodeOffline ?? (() => Promise.resolve(decoded(44100, [0, 0.5, -1]))),
  };
  return {
    host,
    posts,
    sources: base.sources,
    contexts: () => contexts,
    /** Holds the shell's answers until `release`. */
    hold: () => (hold = true),
    release: () => {
      hold = false;
      pending.splice(0).forEach((go) => go());
    },
  };
}

describe('sound player with the shell', () => {
  it.each<[string, DecodedSound, string]>([
    ['mono, scaled to 16 bits', decoded(44100, [0, 0.5, -1, 1]), 'load /a.mp3 44100 0,16384,-32767,32767'],
    ['stereo, mixed to mono', decoded(48000, [1, 0.5], [0, -0.5]), 'load /a.mp3 48000 16384,0'],
    ['out of range, clipped', decoded(22050, [1.5, -3]), 'load /a.mp3 22050 32767,-32767'],
  ])('hands over a sound %s', (_name, sound, message) => {
    expect(shellLoadMessage('/a.mp3', sound)).toBe(message);
  });

  it('hands each file over once, plays by name, and makes no audio graph', async () => {
    const { host, posts, sources, contexts } = shellHost(() => true);
    const a = createSoundPlayer('/click.mp3', 'x', host);
    const b = createSoundPlayer('/click.mp3', 'x', host);
    await settle();
    a.warm();
    a.play();
    b.play();
    a.play();
    await settle();
    expect(posts).toEqual(['load /click.mp3 44100 0,16384,-32767', 'play /click.mp3', 'play /click.mp3', 'play /click.mp3']);
    expect(sources).toHaveLength(0);
    expect(contexts()).toBe(0);
  });

  it('plays only the newest of the plays made while the shell was being asked', async () => {
    const shell = shellHost(() => true);
    shell.hold();
    const player = createSoundPlayer('/click.mp3', 'x', shell.host);
    await settle();
    player.play();
    player.play();
    shell.release();
    await settle();
    expect(shell.posts.filter((m) => m.startsWith('play'))).toEqual(['play /click.mp3']);
  });

  const boom = new Error('no server');
  it.each<[string, (message: string) => unknown, { decodeOffline?: () => Promise<DecodedSound> }]>([
    ['the shell turns the sound down', () => false, {}],
    ['the shell answers with an error', () => { throw boom; }, {}],
    ['the sound cannot be decoded', () => true, { decodeOffline: () => Promise.reject(boom) }],
  ])('plays through Web Audio when %s', async (_name, answer, opts) => {
    const { host, posts, sources } = shellHost(answer, opts);
    const player = createSoundPlayer('/wrong.mp3', 'x', host);
    await settle();
    player.play();
    await settle();
    player.play();
    await settle();
    expect(posts.filter((m) => m.startsWith('play'))).toEqual([]);
    expect(sources.map((s) => s.started)).toEqual([1, 1]);
  });

  it('plays through Web Audio when the shell does not answer in time, and leaves no timer behind', async () => {
    vi.useFakeTimers();
    const shell = shellHost(() => true);
    shell.hold(); // never released: a sound server that hangs
    const player = createSoundPlayer('/click.mp3', 'x', shell.host);
    player.play();
    await vi.advanceTimersByTimeAsync(SHELL_ANSWER_MS - 100);
    expect(shell.sources).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(200);
    expect(shell.sources.map((s) => s.started)).toEqual([1]);
    await vi.advanceTimersByTimeAsync(REST_AFTER_MS);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('goes over to Web Audio for good when the shell can no longer play, losing no key', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    let server = true;
    const { host, posts, sources } = shellHost((m) => m.startsWith('load') || server);
    const player = createSoundPlayer('/click.mp3', 'x', host);
    await settle();
    player.play();
    await settle();
    server = false;
    player.play(); // turned down: this one plays through Web Audio
    await settle();
    await settle();
    player.play();
    await settle();
    await settle();
    expect(posts.filter((m) => m.startsWith('play'))).toHaveLength(2);
    expect(sources.map((s) => s.started)).toEqual([1, 1]);
  });
});
