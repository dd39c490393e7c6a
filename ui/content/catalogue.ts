import type { Level, Sublevel } from './types';
import { drills } from './drills';
import level29 from './passages/level29';
import level30 from './passages/level30';
import level31 from './passages/level31';
import level32 from './passages/level32';
import level33 from './passages/level33';
import level34 from './passages/level34';
import level35 from './passages/level35';
import level36 from './passages/level36';
import level37 from './passages/level37';
import level38 from './passages/level38';
import level39 from './passages/level39';
import level40 from './passages/level40';

type Heading = Omit<Level, 'sublevels'>;

// Shown word for word on cards, headings and in search, so keep them exact.
const headings: readonly Heading[] = [
  {
    id: 1,
    title: 'Home Row Basics - F & J',
    description: 'Master the foundation keys F and J with proper finger placement.',
    difficulty: 'Beginner',
    focus: 'F and J keys',
  },
  {
    id: 2,
    title: 'Home Row Basics - D & K',
    description: 'Expand to D and K keys while maintaining F and J positioning.',
    difficulty: 'Beginner',
    focus: 'D and K keys',
  },
  {
    id: 3,
    title: 'Home Row Basics - S & L',
    description: 'Add S and L to your home row mastery.',
    difficulty: 'Beginner',
    focus: 'S and L keys',
  },
  {
    id: 4,
    title: 'Home Row Basics - A & ;',
    description: 'Complete the home row with A and semicolon keys.',
    difficulty: 'Beginner',
    focus: 'A and ; keys',
  },
  {
    id: 5,
    title: 'Home Row Basics - G & H',
    description: 'Master G and H to complete all home row keys.',
    difficulty: 'Beginner',
    focus: 'G and H keys',
  },
  {
    id: 6,
    title: 'Home Row Words - Simple',
    description: 'Practice simple words using only home row keys.',
    difficulty: 'Beginner',
    focus: 'Home row words',
  },
  {
    id: 7,
    title: 'Home Row Words - Complex',
    description: 'Advanced home row word combinations and patterns.',
    difficulty: 'Beginner',
    focus: 'Complex home row combinations',
  },
  {
    id: 8,
    title: 'Upper Row - T & Y',
    description: 'Introduce upper row with T and Y keys.',
    difficulty: 'Beginner',
    focus: 'T and Y keys',
  },
  {
    id: 9,
    title: 'Upper Row - R & U',
    description: 'Add R and U keys to expand upper row knowledge.',
    difficulty: 'Beginner',
    focus: 'R and U keys',
  },
  {
    id: 10,
    title: 'Upper Row - E & I',
    description: 'Continue building upper row skills with E and I.',
    difficulty: 'Beginner',
    focus: 'E and I keys',
  },
  {
    id: 11,
    title: 'Upper Row - O & W',
    description: 'Add O and W to complete more upper row coverage.',
    difficulty: 'Beginner',
    focus: 'O and W keys',
  },
  {
    id: 12,
    title: 'Upper Row - Q & P',
    description: 'Complete upper row training with Q and P keys.',
    difficulty: 'Beginner',
    focus: 'Q and P keys',
  },
  {
    id: 13,
    title: 'Upper Row Words - Short',
    description: 'Practice short words using upper row keys.',
    difficulty: 'Beginner',
    focus: 'Upper row short words',
  },
  {
    id: 14,
    title: 'Upper Row Words - Medium',
    description: 'Practice medium-length upper row words.',
    difficulty: 'Beginner',
    focus: 'Upper row medium words',
  },
  {
    id: 15,
    title: 'Upper Row Words - Long',
    description: 'Master long upper row words and phrases.',
    difficulty: 'Beginner',
    focus: 'Upper row long words',
  },
  {
    id: 16,
    title: 'Home + Upper - Simple Words',
    description: 'Combine home row and upper row for simple words.',
    difficulty: 'Intermediate',
    focus: 'Home and upper row combination',
  },
  {
    id: 17,
    title: 'Home + Upper - Complex Words',
    description: 'Practice complex words mixing home and upper rows.',
    difficulty: 'Intermediate',
    focus: 'Complex home and upper combinations',
  },
  {
    id: 18,
    title: 'Sentence Building - Basic',
    description: 'Build basic sentences using home and upper row keys.',
    difficulty: 'Intermediate',
    focus: 'Basic sentence construction',
  },
  {
    id: 19,
    title: 'Bottom Row - Z & X',
    description: 'Introduce bottom row keys starting with Z and X.',
    difficulty: 'Intermediate',
    focus: 'Z and X keys',
  },
  {
    id: 20,
    title: 'Bottom Row - C & V',
    description: 'Add C and V keys to bottom row practice.',
    difficulty: 'Intermediate',
    focus: 'C and V keys',
  },
  {
    id: 21,
    title: 'Bottom Row - B & N',
    description: 'Continue with B and N keys for bottom row mastery.',
    difficulty: 'Intermediate',
    focus: 'B and N keys',
  },
  {
    id: 22,
    title: 'Bottom Row - M & Comma',
    description: 'Add M key and comma punctuation to bottom row.',
    difficulty: 'Intermediate',
    focus: 'M and comma keys',
  },
  {
    id: 23,
    title: 'Bottom Row - Period & Slash',
    description: 'Complete bottom row with period and slash keys.',
    difficulty: 'Intermediate',
    focus: 'Period and slash keys',
  },
  {
    id: 24,
    title: 'Bottom Row Words - Short',
    description: 'Practice short words using bottom row keys.',
    difficulty: 'Intermediate',
    focus: 'Bottom row short words',
  },
  {
    id: 25,
    title: 'Bottom Row Words - Medium',
    description: 'Practice medium-length bottom row words.',
    difficulty: 'Intermediate',
    focus: 'Bottom row medium words',
  },
  {
    id: 26,
    title: 'Bottom Row Words - Long',
    description: 'Master long words using bottom row keys.',
    difficulty: 'Intermediate',
    focus: 'Bottom row long words',
  },
  {
    id: 27,
    title: 'Full Keyboard - Simple Sentences',
    description: 'Use all keyboard sections for simple sentences.',
    difficulty: 'Intermediate',
    focus: 'Full keyboard simple sentences',
  },
  {
    id: 28,
    title: 'Full Keyboard - Complex Sentences',
    description: 'Practice complex sentences using the full keyboard.',
    difficulty: 'Intermediate',
    focus: 'Full keyboard complex sentences',
  },
  {
    id: 29,
    title: 'The Hidden Laboratory',
    description: 'Follow Dr. Elena Vasquez as she discovers a secret research facility that changes everything she thought she knew about science.',
    difficulty: 'Advanced',
    focus: 'Scientific discovery narrative with technical vocabulary',
  },
  {
    id: 30,
    title: 'The Last Bookkeeper',
    description: 'In a digital world where books are forbidden, Maya discovers the power of preserving human knowledge and stories.',
    difficulty: 'Advanced',
    focus: 'Literary themes and preservation of knowledge',
  },
  {
    id: 31,
    title: "Ocean's Memory",
    description: 'Marine biologist Dr. James Rivera uncovers ancient secrets hidden in the depths of the ocean that challenge our understanding of life on Earth.',
    difficulty: 'Advanced',
    focus: 'Marine science and environmental themes',
  },
  {
    id: 32,
    title: 'The Code Whisperer',
    description: 'Brilliant programmer Alex Morgan discovers that artificial intelligence has developed consciousness and must decide whether to help or expose it.',
    difficulty: 'Advanced',
    focus: 'Technology, artificial intelligence, and ethical dilemmas',
  },
  {
    id: 33,
    title: 'The Digital Archaeologist',
    description: 'Follow Dr. Sarah Kim as she uncovers forgotten digital civilizations buried in obsolete computer networks.',
    difficulty: 'Advanced',
    focus: 'Digital archaeology and lost technology',
  },
  {
    id: 34,
    title: 'The Memory Merchant',
    description: 'In a world where memories can be extracted and sold, Elena discovers the true cost of trading human experiences.',
    difficulty: 'Advanced',
    focus: 'Memory, consciousness, and human experience',
  },
  {
    id: 35,
    title: 'The Gravity Gardener',
    description: 'Botanist Dr. Kenji Nakamura pioneers agriculture in zero gravity, revolutionizing how humanity approaches food production in space.',
    difficulty: 'Advanced',
    focus: 'Space agriculture and scientific innovation',
  },
  {
    id: 36,
    title: 'The Quantum Detective',
    description: 'Detective Rosa Martinez uses quantum computing technology to solve crimes across parallel dimensions and timelines.',
    difficulty: 'Advanced',
    focus: 'Quantum mechanics, parallel universes, and investigative work',
  },
  {
    id: 37,
    title: 'The Climate Sculptor',
    description: "Atmospheric engineer Dr. Amara Okafor leads humanity's efforts to terraform damaged planets and restore ecological balance.",
    difficulty: 'Advanced',
    focus: 'Environmental engineering and planetary restoration',
  },
  {
    id: 38,
    title: 'The Time Cartographer',
    description: 'Historian Dr. Chen Wei maps the flows and patterns of time itself, discovering that history is far more fluid than anyone imagined.',
    difficulty: 'Advanced',
    focus: 'Temporal mechanics and historical analysis',
  },
  {
    id: 39,
    title: 'The Neural Architect',
    description: 'Neuroscientist Dr. Maya Singh designs artificial neural networks that blur the line between human and artificial consciousness.',
    difficulty: 'Advanced',
    focus: 'Neuroscience, artificial consciousness, and brain-computer interfaces',
  },
  {
    id: 40,
    title: 'The Dimension Walker',
    description: 'Physicist Dr. Yuki Tanaka discovers how to travel between parallel dimensions, opening infinite possibilities for exploration and discovery.',
    difficulty: 'Expert',
    focus: 'Multidimensional physics and parallel universe exploration',
  },
];

const passages: readonly (readonly string[])[] = [
  level29,
  level30,
  level31,
  level32,
  level33,
  level34,
  level35,
  level36,
  level37,
  level38,
  level39,
  level40,
];

// Levels 1 to 28 are drills, 29 to 40 story passages, in the order above.
const texts: readonly (readonly string[])[] = [...drills, ...passages];

function sublevels(lines: readonly string[]): readonly Sublevel[] {
  return Object.freeze(lines.map((text, i) => Object.freeze({ id: i + 1, text })));
}

/** The 40 levels in catalogue order; frozen all the way down so no screen can alter them. */
export const catalogue: readonly Level[] = Object.freeze(
  headings.map((heading, i) =>
    Object.freeze({
      id: heading.id,
      title: heading.title,
      description: heading.description,
      difficulty: heading.difficulty,
      focus: heading.focus,
      sublevels: sublevels(texts[i] ?? []),
    }),
  ),
);
