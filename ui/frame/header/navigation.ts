import type { LucideIcon } from 'lucide-react';
import { BookMarked, BookOpen, ChartColumn, Github, Instagram, Keyboard, Clock, Twitter, Youtube } from 'lucide-react';
import { settings } from '../settings';

export interface NavEntry {
  readonly label: string;
  readonly to: string;
  readonly icon: LucideIcon;
}

export const NAV_ENTRIES: readonly NavEntry[] = [
  { label: 'Home', to: '/', icon: Keyboard },
  { label: 'Stories', to: '/stories', icon: BookOpen },
  { label: 'Your texts', to: '/custom', icon: BookMarked },
  { label: 'Speed test', to: '/test', icon: Clock },
  { label: 'Progress', to: '/progress', icon: ChartColumn },
];

export interface SocialEntry {
  readonly service: string;
  readonly href: string;
  readonly icon: LucideIcon;
}

export const SOCIAL_ENTRIES: readonly SocialEntry[] = [
  { service: 'GitHub', href: settings.githubUrl, icon: Github },
  { service: 'Instagram', href: settings.instagramUrl, icon: Instagram },
  { service: 'X', href: settings.xUrl, icon: Twitter },
  { service: 'YouTube', href: settings.youtubeUrl, icon: Youtube },
];

/**
 * An entry is active on its own path, "Stories" anywhere under a stories path, "Progress"
 * also on the weak-key practice that it opens, "Your texts" and "Speed test" with a trailing "/".
 */
export function isActive(target: string, pathname: string): boolean {
  if (pathname === target) return true;
  if (target === '/stories') return pathname.includes('/stories');
  if (target === '/progress') return /^\/(progress|practice)\/*$/i.test(pathname);
  if (target === '/custom' || target === '/test') return pathname.replace(/\/+$/, '').toLowerCase() === target;
  return false;
}
