import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';
import { App } from './App';
import { startEffects } from '../practice/effectsMode';
import './theme.css';

// Before the first screen draws, so nothing starts an animation that light effects would stop.
startEffects();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <BrowserRouter>
      <App />
    </BrowserRouter>
  </StrictMode>,
);
