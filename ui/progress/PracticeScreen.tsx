import { useCallback, useId, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { Link, useSearchParams } from 'react-router';
import words from 'virtual:practice-words';
import { keyStatsStore } from '../practice/keyStatsStore';
import { layoutOf, recomputeKeys, recomputePairs } from '../practice/logic/keyStats';
import { US_SHIFT_PAIRS, shiftPartners, type RunFigures } from '../practice/logic/runFigures';
import { useTypingRun } from '../practice/useTypingRun';
import { StatsBar } from '../practice/StatsBar';
import { TypingText } from '../practice/TypingText';
import { VirtualKeyboard } from '../practice/VirtualKeyboard';
import { CompletionPanel } from '../practice/CompletionPanel';
import { RunAnnouncer } from '../practice/announcer';
import { TypingAreaHint, typingAreaProps } from '../practice/typingArea';
import { allFigures, allPairFigures, keyName } from './logic/keyFigures';
import { HOME_ROW, drillText, focusReport, homeRowOf, pairName, pairPlanFrom, planFrom, type DrillPlan } from './logic/drill';
import { currentLayout } from '../practice/currentLayout';

const WORDS = words.split(' ');
const CAPS = shiftPartners(US_SHIFT_PAIRS);
/** The progress ring goes round once every this many drills. */
const DRILLS_A_ROUND = 5;

const WORDING = {
  heading: 'Drill complete!',
  line: 'Every drill sharpens your weakest keys. Ready for another?',
  again: 'Try again',
  next: 'Next drill',
  back: { to: '/progress', label: 'Back to progress' },
} as const;

/** What the focus was before the drill, to set its result against. */
interface Before {
  readonly presses: number;
  readonly misses: number;
  readonly ms: number | null;
}

interface Planned {
  readonly plan: DrillPlan;
  readonly before: Before | null;
  /** A pair drill was asked for but no pair has enough samples yet. */
  readonly noPairs: boolean;
}

/** The drill for the figures as they are now: read afresh for every drill. */
function currentPlan(pairs: boolean): Planned {
  // The figures and home row of the layout the drill is typed on.
  const typed = currentLayout();
  const layout = layoutOf(keyStatsStore.read(), typed.choice.id);
  const homeRow = homeRowOf(typed.layout.keys);
  if (pairs) {
    const figures = allPairFigures(recomputePairs(layout.pairBase, layout.runs));
    const plan = pairPlanFrom(figures, WORDS);
    if (plan) {
      const f = figures.find((p) => p.pair === plan.focus);
      return { plan, before: f ? { presses: f.hits + f.misses, misses: f.misses, ms: f.ms } : null, noPairs: false };
    }
  }
  const figures = allFigures(recomputeKeys(layout.base, layout.runs));
  const plan = { ...planFrom(figures), homeRow };
  const f = figures.find((k) => k.key === plan.focus);
  return { plan, before: f ? { presses: f.presses, misses: f.misses, ms: f.ms } : null, noPairs: pairs };
}

function FocusLine({ planned }: { planned: Planned }) {
  const { plan, noPairs } = planned;
  if (plan.focus === null) {
    return (
      <p data-testid="drill-focus" className="text-gray-300">
        No statistics yet, so this drill works on the <strong className="text-white">home row</strong> ({[...(plan.homeRow ?? HOME_ROW)].join(' ').toUpperCase()}). Type a few texts
        and the drills will follow your weakest keys.
      </p>
    );
  }
  const name = plan.pairs ? pairName : keyName;
  return (
    <>
      <p data-testid="drill-focus" className="text-gray-300">
        {plan.pairs ? 'Focus pair' : 'Focus key'}:{' '}
        <kbd className="rounded border border-amber-300 bg-gray-800 px-2 py-0.5 text-amber-200">{name(plan.focus)}</kbd>
        {plan.favoured.length > 0 && <span className="ml-3 text-gray-400">also: {plan.favoured.map(name).join(' ')}</span>}
      </p>
      {plan.passedOver && (
        <p data-testid="drill-passed-over" className="text-sm text-gray-400">
          {keyName(plan.passedOver.key)} is first in your list, but {plan.passedOver.why}.
        </p>
      )}
      {noPairs && (
        <p data-testid="drill-no-pairs" className="text-sm text-gray-400">
          No letter pair has been typed often enough to rank yet, so this drill follows your weakest keys.
        </p>
      )}
    </>
  );
}

/** A run of about 100 real words built around the weakest keys; its results go to the key statistics only. */
export function PracticeScreen() {
  const [params] = useSearchParams();
  const pairMode = params.get('pairs') === '1';
  const container = useRef<HTMLDivElement>(null);
  const [planned, setPlanned] = useState(() => currentPlan(pairMode));
  const [text] = useState(() => drillText(WORDS, planned.plan, Math.random));
  // Drills begun since the screen opened, this one included.
  const [drillNumber, setDrillNumber] = useState(1);
  const [report, setReport] = useState<string | null>(null);

  const recordAs = useCallback(() => 'practice', []);
  const resetRef = useRef<() => void>(() => {});
  const onEscape = useCallback(() => resetRef.current(), []);
  const plannedRef = useRef(planned);
  useLayoutEffect(() => {
    plannedRef.current = planned;
  }, [planned]);
  // The drill a finished run belongs to: its figures may come after the next drill has begun.
  const finishedPlan = useRef<Planned | null>(null);
  const onFinish = useCallback(() => {
    finishedPlan.current = plannedRef.current;
    setReport(null);
  }, []);
  const onFigures = useCallback((figures: RunFigures) => {
    const finished = finishedPlan.current;
    if (finished === null || finished !== plannedRef.current) return;
    const { plan, before } = finished;
    if (plan.focus === null) return;
    const drilled = plan.pairs ? figures.pairs[plan.focus] : figures.keys[plan.focus];
    setReport(focusReport(plan, before, drilled));
  }, []);

  const { run, feed, begin, reset } = useTypingRun({ initialText: text, onEscape, onFinish, onFigures, focusTarget: container, recordAs });
  useLayoutEffect(() => {
    resetRef.current = reset;
  }, [reset]);

  // The next drill follows the figures that include the run just finished; the record is written
  // just after the panel appears, so the plan is made when the button is pressed.
  const nextDrill = useCallback(() => {
    const next = currentPlan(pairMode);
    setPlanned(next);
    setDrillNumber((n) => n + 1);
    begin(drillText(WORDS, next.plan, Math.random));
  }, [begin, pairMode]);

  const wording = useMemo(() => (report ? { ...WORDING, line: report } : WORDING), [report]);
  const { plan } = planned;
  // The keyboard marks a single cap: the focus key's (a shifted symbol is on its unshifted
  // character's cap), or a pair's first letter.
  const first = plan.focus === null ? null : plan.focus[0]!;
  const cap = first === null ? undefined : CAPS.get(first);
  const marked = cap?.shifted ? cap.other : first;

  const hintId = useId();

  return (
    <div data-screen="PracticeScreen" className="py-8">
      <div className="mb-6 flex flex-wrap items-center justify-between gap-3">
        <div>
          <h1 className="font-tektur text-3xl font-bold text-white">{plan.pairs ? 'Slow-pair practice' : 'Weak-key practice'}</h1>
          <FocusLine planned={planned} />
        </div>
        <Link to="/progress" className="text-sm text-indigo-300 hover:text-white">
          Back to progress
        </Link>
      </div>
      <div ref={container} tabIndex={-1} {...typingAreaProps(hintId)} className="outline-none">
        <TypingAreaHint id={hintId} escape="Escape starts this drill again." />
        <RunAnnouncer feed={feed} />
        <StatsBar
          wpm={run.wpm}
          accuracy={run.accuracy}
          onReset={reset}
          positionCaption="Drill"
          sublevelIndex={drillNumber - 1}
          totalSublevels={Math.ceil(drillNumber / DRILLS_A_ROUND) * DRILLS_A_ROUND}
          feed={feed}
        />
        {!run.finished ? (
          <>
            <TypingText text={run.text} currentPosition={run.currentPosition} typedChars={run.typedChars} wrongKeyPress={run.wrongKeyPress} feed={feed} />
            <div className="mt-12">
              <VirtualKeyboard pressedKey={run.pressedKey} feed={feed} {...(marked !== null && { marked })} />
            </div>
          </>
        ) : (
          <div data-testid="drill-result">
            <CompletionPanel wpm={run.wpm} accuracy={run.accuracy} levelId={0} onReset={reset} onNextLevel={nextDrill} wording={wording} />
          </div>
        )}
      </div>
    </div>
  );
}
