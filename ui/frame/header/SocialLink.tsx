import type { LucideIcon } from 'lucide-react';
import { motion } from 'motion/react';

interface SocialLinkProps {
  icon: LucideIcon;
  label: string;
  /** The service's name, heard with the label: the four rows show the same account name. */
  service: string;
  href: string;
}

/** One row of the "Social" dropdown; opens its profile in a new window. */
export function SocialLink({ icon: Icon, label, service, href }: SocialLinkProps) {
  return (
    <motion.a
      href={href}
      aria-label={`${label} on ${service}`}
      target="_blank"
      rel="noopener noreferrer"
      variants={{ hidden: { opacity: 0, x: -10 }, shown: { opacity: 1, x: 0 } }}
      transition={{ type: 'spring', stiffness: 300, damping: 24 }}
      whileHover={{ x: 5, transition: { type: 'spring', stiffness: 300, damping: 30 } }}
      className="flex items-center gap-2 rounded-lg px-3 py-2 text-sm text-gray-300 transition-colors hover:bg-gray-800 hover:text-white"
    >
      <Icon className="h-4 w-4 text-gray-400" />
      <span>{label}</span>
    </motion.a>
  );
}
