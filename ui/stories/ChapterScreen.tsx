import { useCallback, useEffect, useId, useLayoutEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import type { SublevelResult } from '../practice/logic/engine';
import { useTypingRun } from '../practice/useTypingRun';
import { StatsBar } from '../practice/StatsBar';
import { TypingText } from '../practice/TypingText';
import { VirtualKeyboard } from '../practice/VirtualKeyboard';
import { CompletionPanel } from '../practice/CompletionPanel';
import { RunAnnouncer } from '../practice/announcer';
import { TypingAreaHint, typingAreaProps } from '../practice/typingArea';
import { chapterAfter, chapterNumberOf, storyKeyOfSlug, type Chapter, type Story } from './logic/storyLibrary';
import { loadChapter } from './logic/storyLoading';
import { resumeSegment } from './logic/storyProgress';
import { storyProgressStore } from './progressStore';
import { fetchFile } from './fetchFile';
import { ChapterHeading, SegmentProgress } from './chapter/ChapterHeading';
import { ChapterError, ChapterLoading } from './chapter/ChapterStatus';
import { ChapterCompletePanel } from './chapter/ChapterCompletePanel';

/** A loaded chapter, with the route values it was loaded for. */
interface Loaded {
  readonly story: Story;
  readonly chapter: Chapter;
  readonly segments: readonly string[];
  readonly storyKey: string;
  readonly chapterNumber: number;
}

interface ScreenState {
  readonly loaded: Loaded | null;
  readonly error: string | null;
  /** The route (story key and chapter number) that `loaded` or `error` answers. */
  readonly answered: string | null;
  readonly segmentIndex: number;
  readonly results: readonly SublevelResult[];
  readonly chapterComplete: boolean;
}

const INITIAL: ScreenState = { loaded: null, error: null, answered: null, segmentIndex: 0, results: [], chapterComplete: false };

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** A chapter of a story, typed segment by segment from its stored resume point. */
export function ChapterScreen({ storyName, chapterIndex }: { storyName: string; chapterIndex: string }) {
  const navigate = useNavigate();
  const container = useRef<HTMLDivElement>(null);
  const storyKey = storyKeyOfSlug(storyName);
  const chapterNumber = chapterNumberOf(chapterIndex);
  const route = `${storyKey}\n${chapterNumber}`;

  const [screen, setScreenState] = useState<ScreenState>(INITIAL);
  // Key handlers run outside rendering and read the state they act on from here.
  const current = useRef(screen);
  const setScreen = useCallback((next: ScreenState) => {
    current.current = next;
    setScreenState(next);
  }, []);

  const onFinish = useCallback(
    (result: SublevelResult) => {
      const s = current.current;
      const loaded = s.loaded;
      if (!loaded) return;
      console.log('Final WPM:', result.wpm, 'Final Accuracy:', result.accuracy);
      const last = s.segmentIndex === loaded.segments.length - 1;
      setScreen({ ...s, results: [...s.results, result], chapterComplete: s.chapterComplete || last });
      storyProgressStore.recordSegment({
        storyKey: loaded.storyKey,
        chapterId: loaded.chapterNumber,
        last,
        segmentIndex: s.segmentIndex,
        wpm: result.wpm,
        accuracy: result.accuracy,
      });
    },
    [setScreen],
  );

  // Escape resets the current run only; the hook's reset is bound once it exists.
  const resetRef = useRef<() => void>(() => {});
  const onEscape = useCallback(() => resetRef.current(), []);

  // Keys count only while a chapter of the current route is on screen: not on the loading or
  // error views, and not while the next chapter is on its way.
  const ready = screen.loaded !== null && screen.error === null && screen.answered === route;

  const recordAs = useCallback(() => {
    const s = current.current;
    return `${s.loaded?.story.name ?? storyName}, chapter ${s.loaded?.chapterNumber ?? chapterIndex}, segment ${s.segmentIndex + 1}`;
  }, [storyName, chapterIndex]);

  const { run, feed, begin, reset } = useTypingRun({ initialText: '', onEscape, onFinish, focusTarget: container, active: ready, recordAs });
  useLayoutEffect(() => {
    resetRef.current = reset;
  }, [reset]);

  const nextSegment = useCallback(() => {
    const s = current.current;
    if (!s.loaded || s.segmentIndex >= s.loaded.segments.length - 1) return;
    const segmentIndex = s.segmentIndex + 1;
    setScreen({ ...s, segmentIndex });
    begin(s.loaded.segments[segmentIndex]!);
  }, [begin, setScreen]);

  // The router applies a navigation as a transition and the next chapter still has to load, so a
  // second Enter may arrive before the route has moved on; it must not navigate twice.
  const leaving = useRef(false);
  const nextChapter = useCallback(() => {
    const loaded = current.current.loaded;
    if (!loaded || leaving.current) return;
    leaving.current = true;
    const following = chapterAfter(loaded.story, loaded.chapterNumber);
    navigate(following ? `/stories/${storyName}/${following.chapter_id}` : '/stories');
  }, [navigate, storyName]);

  // Loading, on first showing and whenever the route's story or chapter changes. The screen stays
  // in place: the old chapter stays drawn (with keys ignored) until the new one replaces it in
  // one step, with its own resume point, an empty result list and a fresh run. A load that
  // arrives after the route moved on, or after the screen has gone, changes nothing.
  useEffect(() => {
    let live = true;
    const storedPoint = storyProgressStore.storedResumePoint(storyKey, chapterNumber);
    loadChapter(fetchFile, storyKey, chapterNumber).then(
      (got) => {
        if (!live) return;
        leaving.current = false;
        const segmentIndex = resumeSegment(storedPoint, got.segments.length);
        setScreen({
          loaded: { ...got, storyKey, chapterNumber: got.chapter.chapter_id },
          error: null,
          answered: route,
          segmentIndex,
          results: [],
          chapterComplete: false,
        });
        begin(got.segments[segmentIndex]!);
      },
      (error: unknown) => {
        if (!live) return;
        console.error('Error loading story:', error);
        setScreen({ ...current.current, error: messageOf(error), answered: route });
      },
    );
    return () => {
      live = false;
    };
  }, [storyKey, chapterNumber, route, begin, setScreen]);

  const hintId = useId();
  const { loaded, error, segmentIndex, results, chapterComplete } = screen;

  let body;
  if (error !== null) {
    body = <ChapterError message={error} />;
  } else if (!loaded) {
    body = <ChapterLoading />;
  } else {
    const total = loaded.segments.length;
    body = (
      <>
        <ChapterHeading storyName={loaded.story.name} chapterName={loaded.chapter.chapter_name} />
        <SegmentProgress index={segmentIndex} total={total} />
        <StatsBar wpm={run.wpm} accuracy={run.accuracy} onReset={reset} sublevelIndex={segmentIndex} totalSublevels={total} feed={feed} />
        {!run.finished ? (
          <>
            <TypingText text={run.text} currentPosition={run.currentPosition} typedChars={run.typedChars} wrongKeyPress={run.wrongKeyPress} feed={feed} />
            <div className="mt-12">
              <VirtualKeyboard pressedKey={run.pressedKey} feed={feed} />
            </div>
          </>
        ) : chapterComplete ? (
          <ChapterCompletePanel onReset={reset} onNextLevel={nextChapter} sublevelResults={results} />
        ) : (
          <CompletionPanel
            wpm={run.wpm}
            accuracy={run.accuracy}
            levelId={loaded.chapterNumber}
            onReset={reset}
            onNextLevel={nextSegment}
            sublevelIndex={segmentIndex}
            totalSublevels={total}
          />
        )}
      </>
    );
  }

  return (
    <div ref={container} tabIndex={-1} {...typingAreaProps(hintId)} data-screen="ChapterScreen" className="py-8 outline-none">
      <TypingAreaHint id={hintId} escape="Escape starts this part again." />
      {ready && <RunAnnouncer feed={feed} />}
      {body}
    </div>
  );
}
