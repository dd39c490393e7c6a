// The per-key statistics as the typing screens need them: a finished run's figures worked out from
// its presses, and the store they are added to. A script of its own, loaded apart from the main
// one (statistics.ts): none of it runs while a run is typed.

export { runFigures } from './logic/runFigures';
export { layoutOf } from './logic/keyStats';
export { keyStatsStore, recordFinishedRun } from './keyStatsStore';
