export type { Finger, KeyChars, KeyLevel, Layout, LayoutId, ShapeId, ShapeKey } from './types';
export { LAYOUT_IDS, isLayoutId, layoutById, layoutOnShape } from './layouts';
export { shapeRows } from './shapes';
export { DEAD, emulate, keyForChar, typable, type KeyStroke, type Modifiers } from './emulate';
export { levelsFor } from './levels';
export { INTRODUCED_CODES, codesUpTo } from './levelPlan';
