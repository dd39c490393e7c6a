import { describe, expect, it } from 'vitest';
import { RECHECK_MS, watchWrites } from './writeWatch';

// A store whose disk write fails: the new value is visible at first and replaced by what the
// disk holds when `rollBack` runs, as the web view does about a second after the write.
function setup() {
  const values = new Map<string, string>();
  const disk = new Map<string, string>();
  let diskFails = false;
  const timers: { at: number; run: () => void; cancelled: boolean }[] = [];
  let clock = 0;
  const lost: string[] = [];
  const storage = watchWrites(
    {
      getItem: (key) => values.get(key) ?? null,
      setItem: (key, value) => {
        values.set(key, value);
        if (!diskFails) disk.set(key, value);
      },
    },
    {
      later: (run, ms) => {
        const timer = { at: clock + ms, run, cancelled: false };
        timers.push(timer);
        return () => {
          timer.cancelled = true;
        };
      },
      onLost: (key) => lost.push(key),
    },
  );
  return {
    storage,
    lost,
    failDisk: () => (diskFails = true),
    rollBack: () => {
      values.clear();
      for (const [k, v] of disk) values.set(k, v);
    },
    advance: (ms: number) => {
      clock += ms;
      for (const t of timers.filter((t) => !t.cancelled && t.at <= clock)) {
        t.cancelled = true;
        t.run();
      }
    },
  };
}

describe('watchWrites', () => {
  it('a write the disk kept is never reported', () => {
    const s = setup();
    s.storage.setItem('typingProgress', 'a');
    s.advance(RECHECK_MS);
    expect(s.storage.getItem('typingProgress')).toBe('a');
    expect(s.lost).toEqual([]);
  });

  it('a write the web view later takes back is reported once its check runs', () => {
    const s = setup();
    s.storage.setItem('typingProgress', 'old');
    s.advance(RECHECK_MS);
    s.failDisk();
    s.storage.setItem('typingProgress', 'new');
    expect(s.storage.getItem('typingProgress')).toBe('new');
    s.rollBack();
    s.advance(RECHECK_MS - 1);
    expect(s.lost).toEqual([]);
    s.advance(1);
    expect(s.lost).toEqual(['typingProgress']);
  });

  it('only the latest write of a key is checked; other keys have their own checks', () => {
    const s = setup();
    s.storage.setItem('typingProgress', 'one');
    s.advance(1000);
    s.storage.setItem('typingProgress', 'two'); // replaces the first check
    s.storage.setItem('storyProgress', 'x');
    s.advance(RECHECK_MS);
    expect(s.lost).toEqual([]);
    s.failDisk();
    s.storage.setItem('storyProgress', 'y');
    s.rollBack();
    s.advance(RECHECK_MS);
    expect(s.lost).toEqual(['storyProgress']);
  });

  it('a write already gone at once is left to the writer: no check is scheduled', () => {
    let scheduled = 0;
    const storage = watchWrites(
      { getItem: () => null, setItem: () => {} },
      { later: () => (scheduled++, () => {}), onLost: () => {} },
    );
    storage.setItem('k', 'v');
    expect(scheduled).toBe(0);
  });

  it('a refused write throws as before and schedules nothing', () => {
    const lost: string[] = [];
    let scheduled = 0;
    const storage = watchWrites(
      {
        getItem: () => null,
        setItem: () => {
          throw new Error('quota exceeded');
        },
      },
      { later: () => (scheduled++, () => {}), onLost: (key) => lost.push(key) },
    );
    expect(() => storage.setItem('k', 'v')).toThrow('quota exceeded');
    expect(scheduled).toBe(0);
  });
});
