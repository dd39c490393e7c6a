import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import { Link } from 'react-router';
import words from 'virtual:practice-words';
import { keyStatsStore } from '../practice/keyStatsStore';
import { layoutOf, recomputeKeys } from '../practice/logic/keyStats';
import { useTypingRun } from '../practice/useTypingRun';
import { StatsBar } from '../practice/StatsBar';
import { TypingText } from '../practice/TypingText';
import { VirtualKeyboard } from '../practice/VirtualKeyboard';
import { CompletionPanel } from '../practice/CompletionPanel';
import { allFigures, keyName } from './logic/keyFigures';
import { drillText, planFrom, type DrillPlan } from './logic/drill';

const WORDS = words.split(' ');

const WORDING = {
  heading: 'Drill complete!',
  line: 'Every drill sharpens your weakest keys. Ready for another?',
  again: 'Try again',
  next: 'Next drill',
  back: { to: '/progress', label: 'Back to progress' },
} as const;

/** The drill for the figures as they are now: read afresh for every drill. */
function currentPlan(): DrillPlan {
  const layout = layoutOf(keyStatsStore.read());
  return planFrom(allFigures(recomputeKeys(layout.base, layout.runs)));
}

function FocusLine({ plan }: { plan: DrillPlan }) {
  if (plan.focus === null) {
    return (
      <p data-testid="drill-focus" className="text-gray-300">
        No statistics yet, so this drill works on the <strong className="text-white">home row</strong> (A S D F G H J K L). Type a few texts
        and the drills will follow your weakest keys.
      </p>
    );
  }
  return (
    <p data-testid="drill-focus" className="text-gray-300">
      Focus key: <kbd className="rounded border border-amber-300 bg-gray-800 px-2 py-0.5 text-amber-200">{keyName(plan.focus)}</kbd>
      {plan.favoured.length > 0 && (
        <span className="ml-3 text-gray-400">
          also: {plan.favoured.map(keyName).join(' ')}
        </span>
      )}
    </p>
  );
}

/** A run of about 100 real words built around the weakest keys; its results go to the key statistics only. */
export function PracticeScreen() {
  const container = useRef<HTMLDivElement>(null);
  const [plan, setPlan] = useState(currentPlan);
  const [text] = useState(() => drillText(WORDS, plan, Math.random));

  const recordAs = useCallback(() => 'practice', []);
  const resetRef = useRef<() => void>(() => {});
  const onEscape = useCallback(() => resetRef.current(), []);
  const onFinish = useCallback(() => {}, []);

  const { run, feed, begin, reset } = useTypingRun({ initialText: text, onEscape, onFinish, focusTarget: container, recordAs });
  useLayoutEffect(() => {
    resetRef.current = reset;
  }, [reset]);

  // The next drill follows the figures that include the run just finished; the record is written
  // just after the panel appears, so the plan is made when the button is pressed.
  const nextDrill = useCallback(() => {
    const next = currentPlan();
    setPlan(next);
    begin(drillText(WORDS, next, Math.random));
  }, [begin]);

  return (
    <div ref={container} tabIndex={-1} data-screen="PracticeScreen" className="py-8 outline-none">
      <div className="mb-6 flex flex-wrap items-center justify-between gap-3">
        <div>
          <h1 className="font-tektur text-3xl font-bold text-white">Weak-key practice</h1>
          <FocusLine plan={plan} />
        </div>
        <Link to="/progress" className="text-sm text-indigo-300 hover:text-white">
          Back to progress
        </Link>
      </div>
      <StatsBar wpm={run.wpm} accuracy={run.accuracy} onReset={reset} positionCaption="Drill" feed={feed} />
      {!run.finished ? (
        <>
          <TypingText text={run.text} currentPosition={run.currentPosition} typedChars={run.typedChars} wrongKeyPress={run.wrongKeyPress} feed={feed} />
          <div className="mt-12">
            <VirtualKeyboard pressedKey={run.pressedKey} feed={feed} {...(plan.focus !== null && { marked: plan.focus })} />
          </div>
        </>
      ) : (
        <CompletionPanel wpm={run.wpm} accuracy={run.accuracy} levelId={0} onReset={reset} onNextLevel={nextDrill} wording={WORDING} />
      )}
    </div>
  );
}
