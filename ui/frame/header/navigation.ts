import type { LucideIcon } from 'lucide-react';
import { BookOpen, Github, Instagram, Keyboard, Twitter, Youtube } from 'lucide-react';
import { settings } from '../settings';

export interface NavEntry {
  readonly label: string;
  readonly to: string;
  readonly icon: LucideIcon;
}

export const NAV_ENTRIES: readonly NavEntry[] = [
  { label: 'Home', to: '/', icon: Keyboard },
  { label: 'Stories', to: '/stories', icon: BookOpen },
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

/** An entry is active on its own path, and "Stories" anywhere under a stories path. */
export function isActive(target: string, pathname: string): boolean {
  return pathname === target || (target === '/stories' && pathname.includes('/stories'));
}
