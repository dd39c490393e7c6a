// Short sounds. Where the desktop shell offers its sound player, each sound is decoded once and
// handed to it, and a play is one small message: the desktop's sound server mixes the sound in,
// where a Web Audio graph would render and stream silence for as long as the user types.
// Otherwise, or once the shell says it cannot, Web Audio plays them. An <audio> element cannot
// play files from the shell's own URI scheme, and a decoded buffer also starts with less delay
// than a media element.

export interface SoundPlayer {
  /** Plays from the start, cutting off the previous play of this player. Never throws. */
  play(): void;
  /**
   * Once the sound is loaded, goes through a play without a sound (a source with nothing in it),
   * so that the first real play finds its code compiled and the audio path open. Never throws.
   */
  warm(): void;
  /** Stops the sound; later plays do nothing. */
  dispose(): void;
}

/** The part of an AudioContext a player uses. */
export interface AudioContextLike {
  readonly state: string;
  readonly destination: AudioNode;
  resume(): Promise<void>;
  suspend(): Promise<void>;
  decodeAudioData(data: ArrayBuffer): Promise<AudioBuffer>;
  createBufferSource(): AudioBufferSourceNode;
}

/**
 * The shell's sound player. Requests are "load <name> <rate> <samples>" and "play <name>"
 * (see `shellLoadMessage`); each is answered true when done and false when the page has to play
 * that sound itself.
 */
export interface ShellSoundChannel {
  post(message: string): Promise<unknown>;
}

/** Decoded sound, as far as the shell needs it. */
export interface DecodedSound {
  readonly sampleRate: number;
  readonly numberOfChannels: number;
  getChannelData(channel: number): Float32Array;
}

/** Where sounds come from and play to; the page's own by default, fakes in tests. */
export interface AudioHost {
  fetch(url: string): Promise<ArrayBuffer>;
  /** One context for all players, made on first use. */
  context(): AudioContextLike;
  /** The shell's player, where the window has one. */
  shell?: ShellSoundChannel;
  /** Decodes without starting an audio graph; for sounds the shell plays. */
  decodeOffline?(bytes: ArrayBuffer): Promise<DecodedSound>;
}

/** The request that hands a decoded sound to the shell: mono, 16-bit, at its own rate. */
export function shellLoadMessage(name: string, sound: DecodedSound): string {
  const channels = Array.from({ length: sound.numberOfChannels }, (_, c) => sound.getChannelData(c));
  const length = channels[0]?.length ?? 0;
  const samples = new Array<number>(length);
  for (let i = 0; i < length; i++) {
    let sum = 0;
    for (const data of channels) sum += data[i];
    const mono = Math.max(-1, Math.min(1, sum / channels.length));
    samples[i] = Math.round(mono * 32767);
  }
  return `load ${name} ${Math.round(sound.sampleRate)} ${samples.join(',')}`;
}

interface WebKitWindow {
  webkit?: { messageHandlers?: { clavoraSound?: { postMessage(message: string): Promise<unknown> } } };
}

let pageContext: AudioContext | undefined;

export const pageAudio: AudioHost = {
  async fetch(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
    return response.arrayBuffer();
  },
  // Made when the first player is: the window allows sound without a gesture, and a browser that
  // does not makes it suspended until the first key press resumes it.
  context: () => (pageContext ??= new AudioContext()),
  get shell() {
    const handler = (window as WebKitWindow).webkit?.messageHandlers?.clavoraSound;
    return handler ? { post: (message: string) => handler.postMessage(message) } : undefined;
  },
  // The file's own rate, so that decoding changes nothing the shell would hand on.
  decodeOffline: (bytes) => new OfflineAudioContext(1, 1, 44100).decodeAudioData(bytes),
};

/** How long a context keeps running after its last sound. */
export const REST_AFTER_MS = 2000;

// A running context renders silence without end, which costs the machine a steady share of a
// core; it rests once nothing has played for a while and the next play wakes it.
const restTimers = new WeakMap<AudioContextLike, ReturnType<typeof setTimeout>>();

function restLater(context: AudioContextLike): void {
  clearTimeout(restTimers.get(context));
  restTimers.set(
    context,
    setTimeout(() => {
      restTimers.delete(context);
      if (context.state === 'running') context.suspend().catch(() => {});
    }, REST_AFTER_MS),
  );
}

interface Entry {
  bytes?: Promise<ArrayBuffer>;
  decoded?: Promise<AudioBuffer>;
  /** Whether the shell holds the sound; false for good once it has said it cannot. */
  shell?: Promise<boolean>;
  shellReady?: boolean;
}

// Each file is fetched and decoded once per page, however many players (keyboards, screens) come
// and go. A failed load is forgotten so that the next player tries again.
const loads = new WeakMap<AudioHost, Map<string, Entry>>();

function entry(host: AudioHost, url: string): Entry {
  let byUrl = loads.get(host);
  if (!byUrl) loads.set(host, (byUrl = new Map()));
  let e = byUrl.get(url);
  if (!e) byUrl.set(url, (e = {}));
  return e;
}

function fetchOnce(host: AudioHost, url: string): Promise<ArrayBuffer> {
  const e = entry(host, url);
  if (!e.bytes) {
    const p = host.fetch(url);
    e.bytes = p;
    p.catch(() => {
      if (e.bytes === p) e.bytes = undefined;
    });
  }
  return e.bytes;
}

function decodeOnce(host: AudioHost, url: string, context: AudioContextLike): Promise<AudioBuffer> {
  const e = entry(host, url);
  if (!e.decoded) {
    const p = fetchOnce(host, url).then((bytes) => context.decodeAudioData(bytes));
    e.decoded = p;
    p.catch(() => {
      if (e.decoded !== p) return;
      e.decoded = undefined;
      e.bytes = undefined;
    });
  }
  return e.decoded;
}

/** How long the shell may take to take a sound before the page plays it itself. */
export const SHELL_ANSWER_MS = 2000;

// Hands the sound to the shell once per page; any failure on the way, or a shell that does not
// answer in time (a sound server that hangs), leaves it to Web Audio.
function shellLoadOnce(host: AudioHost, url: string, shell: ShellSoundChannel): Promise<boolean> {
  const e = entry(host, url);
  if (!e.shell) {
    const decode = host.decodeOffline;
    const handed = decode
      ? fetchOnce(host, url)
          .then((bytes) => decode(bytes.slice(0)))
          .then((sound) => shell.post(shellLoadMessage(url, sound)))
          .then((answer) => answer === true)
          .catch(() => false)
      : Promise.resolve(false);
    let timer: ReturnType<typeof setTimeout> | undefined;
    const late = new Promise<boolean>((resolve) => {
      timer = setTimeout(() => resolve(false), SHELL_ANSWER_MS);
    });
    e.shell = Promise.race([handed, late]).finally(() => clearTimeout(timer));
    void e.shell.then((ok) => {
      if (e.shellReady === undefined) e.shellReady = ok;
    });
  }
  return e.shell;
}

function shellGone(host: AudioHost, url: string): void {
  const e = entry(host, url);
  e.shellReady = false;
  e.shell = Promise.resolve(false);
}

/** Failures are logged as `console.error(errorPrefix, error)` and otherwise ignored. */
export function createSoundPlayer(url: string, errorPrefix: string, host: AudioHost = pageAudio): SoundPlayer {
  const report = (error: unknown) => console.error(errorPrefix, error);
  let sound: Promise<AudioBuffer> | undefined;
  let current: AudioBufferSourceNode | null = null;
  let latest = 0;
  let disposed = false;

  const stopCurrent = () => {
    const source = current;
    current = null;
    if (!source) return;
    try {
      source.stop();
      source.disconnect();
    } catch {
      // already ended: nothing to cut off
    }
  };

  // Fetch and decode now, so that the first key press finds the sound ready; a failure here
  // surfaces at play.
  const prepareWebAudio = () => {
    try {
      const context = host.context();
      sound = decodeOnce(host, url, context);
      sound.catch(() => {
        sound = undefined; // tried again at play
      });
      restLater(context);
    } catch {
      fetchOnce(host, url).catch(() => {});
    }
  };
  const shell = host.shell;
  // With the shell, no audio graph is made unless it turns the sound down.
  const shellReady = shell ? shellLoadOnce(host, url, shell) : undefined;
  if (shellReady) {
    void shellReady.then((ok) => {
      if (!ok && !disposed) prepareWebAudio();
    });
  } else {
    prepareWebAudio();
  }

  const playThroughShell = (channel: ShellSoundChannel, serial: number) => {
    channel.post(`play ${url}`).then(
      (answer) => {
        if (answer === true) return;
        shellGone(host, url);
        if (serial === latest) playWebAudio(serial);
      },
      (error: unknown) => {
        report(error);
        shellGone(host, url);
        if (serial === latest) playWebAudio(serial);
      },
    );
  };

  const playWebAudio = (serial: number) => {
    try {
      const context = host.context();
      if (context.state === 'suspended') context.resume().catch(report);
      restLater(context);
      sound ??= decodeOnce(host, url, context);
      sound
        .then((buffer) => {
          // A newer play, or disposal, arrived while the file was loading.
          if (disposed || serial !== latest) return;
          stopCurrent();
          const source = context.createBufferSource();
          source.buffer = buffer;
          source.connect(context.destination);
          source.start();
          current = source;
        })
        .catch(report);
    } catch (error) {
      report(error);
    }
  };

  const warmWebAudio = () => {
    sound
      ?.then(() => {
        if (disposed || latest !== 0) return; // a real play has done it
        const context = host.context();
        if (context.state === 'suspended') context.resume().catch(() => {});
        restLater(context);
        // No buffer: the source plays silence and ends at once.
        const source = context.createBufferSource();
        source.connect(context.destination);
        source.start();
        source.stop();
        source.disconnect();
      })
      .catch(() => {}); // a failed load shows at the first real play
  };

  return {
    play() {
      if (disposed) return;
      const serial = ++latest;
      if (shell && shellReady) {
        const known = entry(host, url).shellReady;
        if (known === true) return playThroughShell(shell, serial);
        if (known === undefined) {
          // Still being handed over: the answer decides, for this play too.
          void shellReady.then((ok) => {
            if (disposed || serial !== latest) return;
            if (ok) playThroughShell(shell, serial);
            else playWebAudio(serial);
          });
          return;
        }
      }
      playWebAudio(serial);
    },
    warm() {
      // The shell's player needs no warming; Web Audio's does, once it is the one that plays.
      if (!shellReady) return warmWebAudio();
      void shellReady.then((ok) => {
        if (!ok) warmWebAudio();
      });
    },
    dispose() {
      disposed = true;
      stopCurrent();
    },
  };
}
