import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';
import { App } from './App';
import { readShellInfo } from './shellInfo';
import { storageProblems } from '../practice/storageProblem';
import './theme.css';

const shell = readShellInfo((window as { clavoraShell?: unknown }).clavoraShell);
if (shell.storageProblem) storageProblems.report(shell.storageProblem);

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <BrowserRouter>
      <App shell={shell} />
    </BrowserRouter>
  </StrictMode>,
);
