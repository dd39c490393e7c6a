import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';
import { App } from './App';
import { startEffects } from '../practice/effectsMode';
import { readShellInfo } from './shellInfo';
import { storageProblems } from '../practice/storageProblem';
import './theme.css';

// Before the first screen draws, so nothing starts an animation that light effects would stop.
startEffects();

const shell = readShellInfo((window as { clavoraShell?: unknown }).clavoraShell);
if (shell.storageProblem) storageProblems.report(shell.storageProblem);

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <BrowserRouter>
      <App shell={shell} />
    </BrowserRouter>
  </StrictMode>,
);
