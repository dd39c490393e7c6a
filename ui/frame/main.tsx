import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';
import { App } from './App';
import { startEffects } from '../practice/effectsMode';
import { createShellState } from './shellInfo';
import { storageProblems } from '../practice/storageProblem';
import { reportDamagedProgress } from './storedProgressCheck';
import { mendPageLanguage } from './languageTag';
import './theme.css';

// Before any screen's script formats a date or a number with the page's language.
mendPageLanguage(navigator);

// Before the first screen draws, so nothing starts an animation that light effects would stop.
startEffects();

const shellState = createShellState(() => (window as { clavoraShell?: unknown }).clavoraShell, window);
const shell = shellState.current();
if (shell.storageProblem) storageProblems.report(shell.storageProblem);
void reportDamagedProgress();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <BrowserRouter>
      <App shellState={shellState} />
    </BrowserRouter>
  </StrictMode>,
);
