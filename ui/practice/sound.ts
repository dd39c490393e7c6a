// Short sounds through Web Audio. An <audio> element cannot play files from the desktop shell's
// own URI scheme, and a decoded buffer also starts with less delay than a media element.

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

/** Where sounds come from and play to; the page's own by default, fakes in tests. */
export interface AudioHost {
  fetch(url: string): Promise<ArrayBuffer>;
  /** One context for all players, made on first use. */
  context(): AudioContextLike;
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

  return {
    play() {
      if (disposed) return;
      const serial = ++latest;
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
    },
    warm() {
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
    },
    dispose() {
      disposed = true;
      stopCurrent();
    },
  };
}
