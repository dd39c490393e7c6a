import { motion } from 'motion/react';
import { Link } from 'react-router';

interface NavItemProps {
  to: string;
  label: string;
  active: boolean;
  index: number;
}

/** A link of the wide-window navigation; the active one carries the shared underline. */
export function NavItem({ to, label, active, index }: NavItemProps) {
  return (
    <motion.div
      initial={{ opacity: 0, y: -10 }}
      animate={{ opacity: 1, y: 0 }}
      transition={{ type: 'spring', stiffness: 300, damping: 24, delay: index * 0.1 }}
    >
      {/* Five entries, the Social button and the site button fit one row from 768 px only with
          0.5 rem at the sides; from 1024 px they have 0.75 rem. A label never breaks. */}
      <Link
        to={to}
        aria-current={active ? 'page' : undefined}
        className={`relative block rounded-lg px-2 py-2 whitespace-nowrap transition-colors lg:px-3 ${
          active ? 'bg-gray-800 text-white' : 'text-gray-300 hover:bg-gray-800/50 hover:text-white'
        }`}
      >
        {label}
        {active && (
          <motion.span
            layoutId="activeNavIndicator"
            data-testid="active-nav-indicator"
            className="absolute right-2 bottom-0 left-2 h-[2px] bg-indigo-500 lg:right-3 lg:left-3"
            transition={{ type: 'spring', stiffness: 300, damping: 30 }}
          />
        )}
      </Link>
    </motion.div>
  );
}
