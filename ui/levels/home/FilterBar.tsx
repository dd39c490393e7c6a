import { motion } from 'motion/react';
import { Circle, CircleCheckBig, Filter, Search, Star, X, type LucideIcon } from 'lucide-react';
import type { LevelFilter } from '../logic/levelBrowser';

const press = { type: 'spring', stiffness: 400, damping: 10 } as const;

// `rgb` is the filter's colour (its shadow); `fill` the active background under the white label:
// the same colour, darkened where white text on it would fall below 4.5:1 (emerald-500 gives
// 2.5:1, purple-500 4.0:1).
const FILTERS: readonly { value: LevelFilter; label: string; Icon: LucideIcon; rgb: string; fill: string }[] = [
  { value: 'all', label: 'All Levels', Icon: Star, rgb: '79, 70, 229', fill: '79, 70, 229' },
  { value: 'completed', label: 'Completed', Icon: CircleCheckBig, rgb: '16, 185, 129', fill: '12, 135, 94' },
  { value: 'incomplete', label: 'Incomplete', Icon: Circle, rgb: '168, 85, 247', fill: '160, 68, 246' },
];

function FilterButton({ label, Icon, rgb, fill, active, onClick }: { label: string; Icon: LucideIcon; rgb: string; fill: string; active: boolean; onClick: () => void }) {
  return (
    <motion.button
      type="button"
      aria-pressed={active}
      onClick={onClick}
      className="flex items-center gap-2 rounded-full px-4 py-2 font-raleway text-sm font-medium"
      initial={false}
      animate={
        active
          ? { scale: 1.05, color: 'rgb(255, 255, 255)', backgroundColor: `rgb(${fill})`, boxShadow: `0px 10px 15px -3px rgba(${rgb}, 0.3)` }
          : { scale: 1, color: 'rgb(209, 213, 219)', backgroundColor: 'rgb(31, 41, 55)', boxShadow: '0px 0px 0px 0px rgba(0, 0, 0, 0)' }
      }
      transition={{ type: 'spring', stiffness: 300, damping: 10 }}
      whileHover={{ scale: 1.05, transition: press }}
      whileTap={{ scale: 0.95, transition: press }}
    >
      <Icon className="h-4 w-4" />
      {label}
    </motion.button>
  );
}

export interface FilterBarProps {
  filter: LevelFilter;
  searchQuery: string;
  isSearchFocused: boolean;
  onFilter: (filter: LevelFilter) => void;
  onSearch: (query: string) => void;
  onSearchFocus: (focused: boolean) => void;
}

/** The completion filters and the search field. */
export function FilterBar({ filter, searchQuery, isSearchFocused, onFilter, onSearch, onSearchFocus }: FilterBarProps) {
  return (
    <motion.div
      initial={{ opacity: 0, y: 20 }}
      animate={{ opacity: 1, y: 0 }}
      transition={{ duration: 0.8, delay: 0.3, ease: 'easeOut' }}
      className="rounded-2xl border border-gray-800 bg-gray-900/70 p-6 shadow-lg backdrop-blur-xl"
    >
      <div className="flex flex-col gap-6 md:flex-row md:items-center">
        <div className="flex shrink-0 items-center gap-2">
          <Filter className="h-5 w-5 text-indigo-400" />
          <h2 className="font-raleway font-medium text-white">Filter Levels</h2>
        </div>
        <div className="flex flex-1 flex-wrap gap-3" role="group" aria-label="Filter">
          {FILTERS.map((f) => (
            <FilterButton key={f.value} label={f.label} Icon={f.Icon} rgb={f.rgb} fill={f.fill} active={filter === f.value} onClick={() => onFilter(f.value)} />
          ))}
        </div>
        <div className="relative w-full shrink-0 md:w-64">
          <div className="pointer-events-none absolute inset-y-0 left-3 flex items-center">
            <motion.span
              className="flex"
              initial={false}
              animate={isSearchFocused ? { scale: 1.1, color: 'rgb(129, 140, 248)' } : { scale: 1, color: 'rgb(156, 163, 175)' }}
              transition={{ duration: 0.2 }}
            >
              <Search className="h-5 w-5" />
            </motion.span>
          </div>
          <input
            type="text"
            value={searchQuery}
            placeholder="Search levels..."
            aria-label="Search levels"
            spellCheck={false}
            autoComplete="off"
            onChange={(e) => onSearch(e.target.value)}
            onFocus={() => onSearchFocus(true)}
            onBlur={() => onSearchFocus(false)}
            className={`w-full rounded-full border bg-gray-800/80 py-2 pr-10 pl-10 text-gray-200 transition-colors duration-200 ${
              isSearchFocused ? 'border-indigo-500' : 'border-gray-700'
            }`}
          />
          {searchQuery !== '' && (
            <div className="absolute inset-y-0 right-3 flex items-center">
              <motion.button
                type="button"
                aria-label="Clear search"
                onClick={() => onSearch('')}
                initial={{ scale: 0.8, opacity: 0 }}
                animate={{ scale: 1, opacity: 1 }}
                className="flex h-5 w-5 items-center justify-center rounded-full bg-gray-400 text-gray-800 transition-colors hover:bg-white"
              >
                <X className="h-3.5 w-3.5" strokeWidth={3} />
              </motion.button>
            </div>
          )}
        </div>
      </div>
    </motion.div>
  );
}
