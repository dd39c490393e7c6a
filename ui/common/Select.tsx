import type { SelectHTMLAttributes } from 'react';
import { ChevronDown } from 'lucide-react';

/**
 * A drop-down list in the page's own colours. Without `appearance: none` WebKitGTK draws a select
 * with the desktop theme, a light box that ignores the page's background but keeps its light text,
 * so the chosen value could not be read on a dark screen.
 */
export function Select({ className = '', children, ...props }: SelectHTMLAttributes<HTMLSelectElement>) {
  return (
    <span className="relative inline-flex">
      <select
        {...props}
        className={`appearance-none rounded-lg border border-gray-600 bg-gray-800 py-1.5 pr-8 pl-3 text-gray-100 focus-visible:outline-2 focus-visible:outline-indigo-400 ${className}`}
      >
        {children}
      </select>
      <ChevronDown aria-hidden size={16} className="pointer-events-none absolute top-1/2 right-2.5 -translate-y-1/2 text-gray-400" />
    </span>
  );
}
