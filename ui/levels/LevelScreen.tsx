import { useCallback, useId, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import type { Level } from '../content/types';
import { sublevelAt } from '../content/lookup';
import { levelAfter, levelIn } from './logic/layoutLevels';
import { useLayoutLevels } from './useLayoutLevels';
import { TypewriterLoader } from '../frame/TypewriterLoader';
import type { LayoutId } from '../practice/logic/layoutApi';
import { averages, type SublevelResult } from '../practice/logic/engine';
import { createLevelProgressStore } from './logic/levelProgress';
import { pageStorage } from '../practice/pageStorage';
import { reportSaveFailure } from '../practice/storageProblem';
import { useTypingRun } from '../practice/useTypingRun';
import { StatsBar } from '../practice/StatsBar';
import { TypingText } from '../practice/TypingText';
import { VirtualKeyboard } from '../practice/VirtualKeyboard';
import { CompletionPanel } from '../practice/CompletionPanel';
import { RunAnnouncer } from '../practice/announcer';
import { TypingAreaHint, typingAreaProps } from '../practice/typingArea';

interface ScreenState {
  readonly level: Level;
  readonly sublevelIndex: number;
  readonly results: readonly SublevelResult[];
  readonly levelComplete: boolean;
  readonly levelAverages: SublevelResult;
}

const NO_FIGURES: SublevelResult = { wpm: 0, accuracy: 0 };

function textAt(level: Level, index: number): string {
  return sublevelAt(level, index)?.text ?? level.sublevels[0]!.text;
}

function freshState(level: Level, sublevelIndex: number): ScreenState {
  return { level, sublevelIndex, results: [], levelComplete: false, levelAverages: NO_FIGURES };
}

/** One level of the layout being learnt, typed sublevel by sublevel from its stored resume point. */
export function LevelScreen({ levelId }: { levelId: string }) {
  const { layout, levels, error } = useLayoutLevels();
  if (levels === null) {
    return (
      <div data-screen="LevelScreen" className="flex min-h-[300px] items-center justify-center py-8">
        {error === null ? <TypewriterLoader /> : <p className="text-gray-300">The levels of this layout could not be loaded: {error}</p>}
      </div>
    );
  }
  // Another layout is another list of levels with progress of its own: begun afresh.
  return <LevelRun key={layout} layout={layout} levels={levels} levelId={levelId} />;
}

function LevelRun({ levelId, layout, levels }: { levelId: string; layout: LayoutId; levels: readonly Level[] }) {
  const navigate = useNavigate();
  const container = useRef<HTMLDivElement>(null);
  const store = useMemo(
    () =>
      createLevelProgressStore({
        storage: pageStorage,
        now: Date.now,
        log: (prefix, error) => console.error(prefix, error),
        onSaveFailed: reportSaveFailure,
        layout,
      }),
    [layout],
  );

  const [screen, setScreenState] = useState(() => freshState(levelIn(levels, levelId), 0));
  // Key handlers run outside rendering and read the state they act on from here.
  const current = useRef(screen);
  const setScreen = useCallback((next: ScreenState) => {
    current.current = next;
    setScreenState(next);
  }, []);

  const onFinish = useCallback(
    (result: SublevelResult) => {
      const s = current.current;
      const total = s.level.sublevels.length;
      const results = [...s.results, result];
      if (s.sublevelIndex === total - 1) {
        const levelAverages = averages(results);
        store.recordLevelCompletion(s.level.id, total, levelAverages.wpm, levelAverages.accuracy);
        setScreen({ ...s, results, levelComplete: true, levelAverages });
      } else {
        store.recordSublevelCompletion(s.level.id, s.sublevelIndex, total);
        setScreen({ ...s, results });
      }
    },
    [store, setScreen],
  );

  const restartRef = useRef<() => void>(() => {});
  const onEscape = useCallback(() => restartRef.current(), []);

  const recordAs = useCallback(() => `level ${current.current.level.id}, sublevel ${current.current.sublevelIndex + 1}`, []);

  const { run, feed, begin, reset } = useTypingRun({
    initialText: textAt(screen.level, screen.sublevelIndex),
    onEscape,
    onFinish,
    focusTarget: container,
    recordAs,
  });

  // Restart: back to the first sublevel with an empty result list. Writes nothing to the store.
  const restartLevel = useCallback(() => {
    const s = current.current;
    setScreen(freshState(s.level, 0));
    begin(textAt(s.level, 0));
  }, [begin, setScreen]);
  useLayoutEffect(() => {
    restartRef.current = restartLevel;
  }, [restartLevel]);

  const nextSublevel = useCallback(() => {
    const s = current.current;
    if (s.sublevelIndex >= s.level.sublevels.length - 1) return;
    const sublevelIndex = s.sublevelIndex + 1;
    setScreen({ ...s, sublevelIndex });
    begin(textAt(s.level, sublevelIndex));
  }, [begin, setScreen]);

  // The route change shows the next level: the restart and the move to its resume point happen
  // there, in one step before it is painted. The router applies a navigation as a transition, so
  // a second Enter may arrive before that; it must not navigate twice.
  const leaving = useRef<string | null>(null);
  const goToNextLevel = useCallback(() => {
    const following = levelAfter(levels, current.current.level);
    const to = following ? `/level/${following.id}` : '/';
    if (leaving.current === to) return;
    leaving.current = to;
    navigate(to);
  }, [navigate, levels]);

  // Showing a level, on first draw and whenever the route's level changes while the screen stays:
  // restart, then move to the stored resume point, all before anything of the new level is painted.
  useLayoutEffect(() => {
    leaving.current = null;
    const level = levelIn(levels, levelId);
    const sublevelIndex = store.resumeIndex(level.id, level.sublevels.length);
    setScreen(freshState(level, sublevelIndex));
    begin(textAt(level, sublevelIndex));
  }, [levelId, levels, store, begin, setScreen]);

  const hintId = useId();
  const { level, sublevelIndex, results, levelComplete, levelAverages } = screen;
  const total = level.sublevels.length;

  return (
    <div ref={container} tabIndex={-1} {...typingAreaProps(hintId)} data-screen="LevelScreen" className="py-8 outline-none">
      {/* The screen's title for readers; the level shows itself through its text. */}
      <h1 className="sr-only">
        Level {level.id}: {level.title}
      </h1>
      <TypingAreaHint id={hintId} escape="Escape restarts the level." />
      <RunAnnouncer feed={feed} />
      <StatsBar wpm={run.wpm} accuracy={run.accuracy} onReset={reset} sublevelIndex={sublevelIndex} totalSublevels={total} feed={feed} />
      {!run.finished ? (
        <>
          <TypingText text={run.text} currentPosition={run.currentPosition} typedChars={run.typedChars} wrongKeyPress={run.wrongKeyPress} feed={feed} />
          <div className="mt-12">
            <VirtualKeyboard pressedKey={run.pressedKey} feed={feed} />
          </div>
        </>
      ) : levelComplete ? (
        <CompletionPanel
          isFullLevelComplete
          wpm={levelAverages.wpm}
          accuracy={levelAverages.accuracy}
          levelId={level.id}
          onReset={restartLevel}
          onNextLevel={goToNextLevel}
          sublevelResults={results}
        />
      ) : (
        <CompletionPanel
          wpm={run.wpm}
          accuracy={run.accuracy}
          levelId={level.id}
          onReset={reset}
          onNextLevel={nextSublevel}
          sublevelIndex={sublevelIndex}
          totalSublevels={total}
        />
      )}
    </div>
  );
}
