import type { LucideIcon } from 'lucide-react';
import { motion } from 'motion/react';
import { Link } from 'react-router';

interface MobileNavItemProps {
  to: string;
  icon: LucideIcon;
  label: string;
  active?: boolean;
  /** Outside addresses are plain links that replace the view; inside ones stay in the interface. */
  external?: boolean;
  /** The name heard, when the label alone does not tell the rows apart. */
  ariaLabel?: string;
}

const row = 'flex items-center gap-3 rounded-lg px-3 py-2.5 transition-colors';

/** A row of the narrow-window drawer; the active one shows the shared dot. */
export function MobileNavItem({ to, icon: Icon, label, active = false, external = false, ariaLabel }: MobileNavItemProps) {
  const look = active
    ? 'border border-indigo-600/30 bg-indigo-600/20 text-indigo-400'
    : 'border border-transparent text-gray-300 hover:bg-gray-800 hover:text-white';
  const content = (
    <>
      <Icon className={`h-5 w-5 ${active ? 'text-indigo-400' : 'text-gray-400'}`} />
      <span>{label}</span>
      {active && (
        <motion.span
          layoutId="activeMobileNavIndicator"
          className="ml-auto h-1.5 w-1.5 rounded-full bg-indigo-500"
          transition={{ type: 'spring', stiffness: 300, damping: 30 }}
        />
      )}
    </>
  );
  return external ? (
    <a href={to} aria-label={ariaLabel} className={`${row} ${look}`}>
      {content}
    </a>
  ) : (
    <Link to={to} aria-current={active ? 'page' : undefined} className={`${row} ${look}`}>
      {content}
    </Link>
  );
}
