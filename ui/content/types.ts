export type Difficulty = 'Beginner' | 'Intermediate' | 'Advanced' | 'Expert';

export interface Sublevel {
  readonly id: number;
  readonly text: string;
}

export interface Level {
  readonly id: number;
  readonly title: string;
  readonly description: string;
  /** One of the four bands; typed as string so screens must cope with anything else. */
  readonly difficulty: string;
  readonly focus: string;
  readonly sublevels: readonly Sublevel[];
}
