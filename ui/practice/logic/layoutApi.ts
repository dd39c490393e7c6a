// The one door to the keyboard layouts: every other module of the practice screens imports them
// from here, so their source is named in one place.
export {
  LAYOUT_IDS,
  emulate,
  keyForChar,
  isLayoutId,
  layoutById,
  layoutOnShape,
  DEAD,
  levelsFor,
  shapeRows,
  typable,
  type Finger,
  type KeyChars,
  type Layout,
  type LayoutId,
  type ShapeId,
  type ShapeKey,
} from '../../layouts';
