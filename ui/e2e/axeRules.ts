import type { Result } from 'axe-core';

/**
 * What the accessibility checks hold every screen to, in one place: the rule sets axe-core runs,
 * the impacts that always fail, and the lesser findings that are accepted, each with its reason.
 */

/** WCAG 2.0 and 2.1, levels A and AA, and axe's own best practices. */
export const AXE_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'];

/** Never accepted, whatever the list below says. */
export const BLOCKING_IMPACTS: readonly string[] = ['serious', 'critical'];

/**
 * Moderate and minor findings that stay, by rule id, with the reason. Anything not listed here
 * fails the check as well.
 */
export const ACCEPTED: Readonly<Record<string, string>> = {};

export interface Finding {
  rule: string;
  impact: string;
  targets: string[];
  summary: string;
}

/** The findings that fail a check: every blocking one and every lesser one not accepted. */
export function failing(violations: readonly Result[]): Finding[] {
  return violations
    .filter((v) => BLOCKING_IMPACTS.includes(v.impact ?? '') || !(v.id in ACCEPTED))
    .map((v) => ({
      rule: v.id,
      impact: v.impact ?? 'unknown',
      targets: v.nodes.slice(0, 5).map((n) => n.target.join(' ')),
      summary: v.nodes[0]?.failureSummary?.split('\n').slice(0, 3).join(' ') ?? v.help,
    }));
}
