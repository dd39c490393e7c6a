import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './theme.css';

function Placeholder() {
  return <div className="min-h-screen p-8 text-gray-100 bg-gray-900">Clavora</div>;
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <Placeholder />
  </StrictMode>,
);
