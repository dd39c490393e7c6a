import { useCallback, useId, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { Link } from 'react-router';
import { ArrowLeft, RotateCcw } from 'lucide-react';
import type { SublevelResult } from '../../practice/logic/engine';
import { setRun, type CustomText } from '../../practice/logic/customTexts';
import { useTypingRun } from '../../practice/useTypingRun';
import { StatsBar } from '../../practice/StatsBar';
import { TypingText } from '../../practice/TypingText';
import { VirtualKeyboard } from '../../practice/VirtualKeyboard';
import { CompletionPanel } from '../../practice/CompletionPanel';
import { RunAnnouncer } from '../../practice/announcer';
import { TypingAreaHint, typingAreaProps } from '../../practice/typingArea';
import { customTextsStore } from '../customTextsStore';
import { cutRuns, nextRun, resumeAt } from '../logic/runs';
import { Select } from '../../common/Select';

const small = 'inline-flex items-center gap-1.5 rounded-lg border border-gray-700 bg-gray-800 px-3 py-1.5 text-sm text-gray-200 transition-colors hover:bg-gray-700';

/** Where typing resumes in the text, kept at once: the position survives leaving the screen. */
function keepPosition(id: string, run: number): void {
  customTextsStore.update((v) => setRun(v, id, run));
}

/** One kept text, typed run by run from where the typist stopped. */
export function CustomRun({ text }: { text: CustomText }) {
  const container = useRef<HTMLDivElement>(null);
  const runs = useMemo(() => cutRuns(text.text), [text.text]);
  const [index, setIndexState] = useState(() => resumeAt(text.run, runs.length));
  const current = useRef(index);
  const setIndex = useCallback((i: number) => {
    current.current = i;
    setIndexState(i);
  }, []);

  const onFinish = useCallback(
    (_result: SublevelResult) => {
      keepPosition(text.id, nextRun(current.current, runs.length));
    },
    [text.id, runs.length],
  );
  const resetRef = useRef<() => void>(() => {});
  const onEscape = useCallback(() => resetRef.current(), []);
  const recordAs = useCallback(() => `custom: ${text.name}`, [text.name]);
  const { run, feed, begin, reset } = useTypingRun({ initialText: runs[index]!, onEscape, onFinish, focusTarget: container, recordAs });
  useLayoutEffect(() => {
    resetRef.current = reset;
  }, [reset]);

  const goTo = useCallback(
    (i: number) => {
      setIndex(i);
      keepPosition(text.id, i);
      begin(runs[i]!);
    },
    [begin, runs, setIndex, text.id],
  );

  const hintId = useId();
  const selectId = useId();
  const last = index === runs.length - 1;
  const remaining = runs.length - index - 1;

  return (
    <div data-screen-part="custom-run">
      <div className="mb-6 flex flex-wrap items-end justify-between gap-4">
        <div className="min-w-0">
          <Link to="/custom" className="mb-2 inline-flex items-center gap-1 text-sm text-indigo-300 hover:text-white">
            <ArrowLeft size={16} aria-hidden />
            Your texts
          </Link>
          <h1 className="truncate font-tektur text-3xl font-bold text-white">{text.name}</h1>
          <p data-testid="custom-run-position" className="text-gray-300">
            Run {index + 1} of {runs.length}
          </p>
        </div>
        <div className="flex flex-wrap items-center gap-3">
          <label htmlFor={selectId} className="text-sm text-gray-300">
            Go to run
          </label>
          <Select
            id={selectId}
            value={index}
            onChange={(e) => goTo(Number(e.target.value))}
          >
            {runs.map((_, i) => (
              <option key={i} value={i}>
                {i + 1}
              </option>
            ))}
          </Select>
          <button type="button" className={small} onClick={() => goTo(0)} disabled={index === 0 && run.startTime === null}>
            <RotateCcw size={16} aria-hidden />
            Restart from run 1
          </button>
        </div>
      </div>
      <div ref={container} tabIndex={-1} {...typingAreaProps(hintId)} className="outline-none">
        <TypingAreaHint id={hintId} escape="Escape starts this run again." />
        <RunAnnouncer feed={feed} />
        <StatsBar wpm={run.wpm} accuracy={run.accuracy} onReset={reset} positionCaption="Run" sublevelIndex={index} totalSublevels={runs.length} feed={feed} />
        {!run.finished ? (
          <>
            <TypingText text={run.text} currentPosition={run.currentPosition} typedChars={run.typedChars} wrongKeyPress={run.wrongKeyPress} feed={feed} />
            <div className="mt-12">
              <VirtualKeyboard pressedKey={run.pressedKey} feed={feed} />
            </div>
          </>
        ) : (
          <CompletionPanel
            wpm={run.wpm}
            accuracy={run.accuracy}
            levelId={0}
            onReset={reset}
            onNextLevel={() => goTo(nextRun(index, runs.length))}
            wording={{
              heading: `Run ${index + 1} complete`,
              line: last
                ? `That was the last run of “${text.name}”. The next one starts it again.`
                : `${remaining} more ${remaining === 1 ? 'run' : 'runs'} in “${text.name}”.`,
              again: 'Type it again',
              next: last ? 'Start over' : 'Next run',
              back: { to: '/custom', label: 'Your texts' },
            }}
          />
        )}
      </div>
    </div>
  );
}
