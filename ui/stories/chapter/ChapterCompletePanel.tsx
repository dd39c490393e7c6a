import { useMemo } from 'react';
import { averages, type SublevelResult } from '../../practice/logic/engine';
import { CompletionPanel } from '../../practice/CompletionPanel';

export interface ChapterCompletePanelProps {
  onReset: () => void;
  onNextLevel: () => void;
  sublevelResults: readonly SublevelResult[];
}

/**
 * The end of a chapter: the level variant of the completion panel, whose figures are the averages
 * of the runs finished since the chapter was opened, worked out here from the list given.
 */
export function ChapterCompletePanel({ onReset, onNextLevel, sublevelResults }: ChapterCompletePanelProps) {
  const { wpm, accuracy } = useMemo(() => averages(sublevelResults), [sublevelResults]);
  return (
    <CompletionPanel
      isFullLevelComplete
      wpm={wpm}
      accuracy={accuracy}
      // Not drawn by the panel; a chapter has no level.
      levelId={0}
      onReset={onReset}
      onNextLevel={onNextLevel}
      sublevelResults={sublevelResults}
    />
  );
}
