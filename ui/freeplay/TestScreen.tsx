import { useCallback, useEffect, useId, useLayoutEffect, useRef, useState } from 'react';
import { Clock } from 'lucide-react';
import words from 'virtual:test-words';
import type { SublevelResult } from '../practice/logic/engine';
import { addResult, judgeBest, type TestResult } from '../practice/logic/testResults';
import { testResultsStore } from '../practice/testResultsStore';
import { useTypingRun } from '../practice/useTypingRun';
import { StatsBar } from '../practice/StatsBar';
import { TypingText } from '../practice/TypingText';
import { VirtualKeyboard } from '../practice/VirtualKeyboard';
import { RunAnnouncer } from '../practice/announcer';
import { TypingAreaHint, typingAreaProps } from '../practice/typingArea';
import { drawWords, testFigures, wordsNeeded, WORD_SET_SIZE, type Press, type TestFigures } from './logic/speedTest';
import { TestOptions, WORD_LABELS, type TestSetup } from './test/TestOptions';
import { TestResultPanel, type BestShown } from './test/TestResultPanel';

const ALL_WORDS = words.split(' ');
const wordsOf = (setup: TestSetup) => ALL_WORDS.slice(0, WORD_SET_SIZE[setup.words]);
const textFor = (setup: TestSetup) => drawWords(wordsOf(setup), wordsNeeded(setup.seconds), setup.punctuation, Math.random);

const FIRST_SETUP: TestSetup = { seconds: 30, words: 'common', punctuation: false };

/** The page's clock: the run's times, the test's timer and its presses all read it. */
const clock = () => Date.now();

interface Outcome {
  readonly figures: TestFigures;
  readonly best: BestShown;
  readonly setup: TestSetup;
}

/** A timed test: random frequent words, typed from the first key until the time is up. */
export function TestScreen() {
  const container = useRef<HTMLDivElement>(null);
  const restartButton = useRef<HTMLButtonElement>(null);
  const [setup, setSetup] = useState(FIRST_SETUP);
  const [text] = useState(() => textFor(FIRST_SETUP));
  const [outcome, setOutcome] = useState<Outcome | null>(null);
  const [elapsed, setElapsed] = useState(0);
  const [started, setStarted] = useState(false);

  // What the key handlers and timers act on, outside rendering.
  const current = useRef({ setup, start: null as number | null, presses: [] as Press[] });
  const timers = useRef<number[]>([]);
  const stopTimers = useCallback(() => {
    for (const id of timers.current) window.clearTimeout(id);
    timers.current = [];
  }, []);

  const onFinish = useCallback(
    (_result: SublevelResult) => {
      stopTimers();
      const { setup: s, start, presses } = current.current;
      if (start === null) return;
      // The time is up, or (a very fast typist) the words ran out first.
      const duration = Math.min(s.seconds * 1000, clock() - start);
      const figures = testFigures(presses, start, Math.max(1, duration));
      const result: TestResult = {
        at: new Date(clock()).toISOString(),
        seconds: s.seconds,
        words: s.words,
        punctuation: s.punctuation,
        wpm: figures.wpm,
        raw: figures.raw,
        accuracy: figures.accuracy,
        consistency: figures.consistency,
        chars: figures.chars,
        errors: figures.errors,
      };
      const best = judgeBest(testResultsStore.read(), result);
      testResultsStore.update((v) => addResult(v, result));
      setElapsed(s.seconds);
      setOutcome({ figures, best, setup: s });
    },
    [stopTimers],
  );

  const restartRef = useRef<(next?: TestSetup) => void>(() => {});
  const onEscape = useCallback(() => restartRef.current(), []);
  const recordAs = useCallback(() => `test ${current.current.setup.seconds} s`, []);
  const { run, feed, begin, end } = useTypingRun({ initialText: text, onEscape, onFinish, focusTarget: container, recordAs, clock });

  const restart = useCallback(
    (next: TestSetup = current.current.setup) => {
      stopTimers();
      current.current = { setup: next, start: null, presses: [] };
      setSetup(next);
      setOutcome(null);
      setElapsed(0);
      setStarted(false);
      begin(textFor(next));
    },
    [begin, stopTimers],
  );
  useLayoutEffect(() => {
    restartRef.current = restart;
  }, [restart]);

  // Every counted key from the feed: the first starts the clock and the timer that ends the test.
  useEffect(() => {
    let previous = feed.get();
    return feed.subscribe(() => {
      const s = feed.get();
      const c = current.current;
      if (s.startTime !== null && previous.startTime === null && !s.finished) {
        c.start = s.startTime;
        setStarted(true);
        const ms = c.setup.seconds * 1000;
        timers.current.push(window.setTimeout(() => end(), Math.max(0, s.startTime + ms - clock())));
        // The seconds shown tick on whole seconds from the first key.
        for (let k = 1; k < c.setup.seconds; k++) {
          timers.current.push(window.setTimeout(() => setElapsed(k), s.startTime + k * 1000 - clock()));
        }
      }
      if (!s.finished && s.startTime !== null) {
        const now = clock();
        for (let k = previous.currentPosition; k < s.currentPosition; k++) c.presses.push({ at: now, correct: true });
        for (let k = previous.errorCount; k < s.errorCount; k++) c.presses.push({ at: now, correct: false });
      }
      previous = s;
    });
  }, [feed, end]);
  useEffect(() => stopTimers, [stopTimers]);
  // Damaged stored results are kept aside, and said, as the screen opens rather than after a test.
  useEffect(() => testResultsStore.keepUnreadableAside(), []);

  // Once the test is over, Tab from the typing area goes to the restart button, so Tab then Enter restarts.
  useEffect(() => {
    if (outcome === null) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Tab' || event.shiftKey) return;
      const at = document.activeElement;
      if (at !== container.current && at !== document.body && at !== null) return;
      event.preventDefault();
      restartButton.current?.focus();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [outcome]);

  const hintId = useId();
  return (
    <div data-screen="TestScreen" className="py-8">
      <div className="mb-6 flex flex-wrap items-end justify-between gap-3">
        <div>
          <h1 className="flex items-center gap-3 font-tektur text-3xl font-bold text-white">
            <Clock className="h-7 w-7 text-indigo-400" aria-hidden />
            Speed test
          </h1>
          <p className="text-gray-300">
            {WORD_LABELS[setup.words]} for {setup.seconds} seconds. The clock starts at your first key.
          </p>
        </div>
      </div>
      <TestOptions setup={setup} onChange={(next) => restart(next)} />
      <div ref={container} tabIndex={-1} {...typingAreaProps(hintId)} className="outline-none">
        <TypingAreaHint id={hintId} escape="Escape starts a new test." />
        <RunAnnouncer feed={feed} />
        {outcome === null ? (
          <>
            <StatsBar
              wpm={run.wpm}
              accuracy={run.accuracy}
              onReset={() => restart()}
              positionCaption="Seconds"
              sublevelIndex={elapsed - 1}
              totalSublevels={setup.seconds}
              feed={feed}
            />
            <p data-testid="test-state" data-started={started} className="sr-only">
              {started ? 'Test running' : 'Waiting for the first key'}
            </p>
            <TypingText text={run.text} currentPosition={run.currentPosition} typedChars={run.typedChars} wrongKeyPress={run.wrongKeyPress} feed={feed} />
            <div className="mt-12">
              <VirtualKeyboard pressedKey={run.pressedKey} feed={feed} />
            </div>
          </>
        ) : (
          <TestResultPanel
            figures={outcome.figures}
            best={outcome.best}
            heading={`${outcome.setup.seconds}-second test: ${WORD_LABELS[outcome.setup.words].toLowerCase()}${outcome.setup.punctuation ? ', punctuation and capitals' : ''}`}
            onRestart={() => restart()}
            restartRef={restartButton}
          />
        )}
      </div>
    </div>
  );
}
