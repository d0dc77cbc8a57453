// What the page's modules share: the core (TarnwickModule, once compiled),
// its worksheet texts, and the worksheet's own state.
export let core = null;
export let texts = null;

export function setCore(module) {
  core = module;
  texts = module.worksheetTexts();
}

export const sheet = {
  rows: 4,
  cells: [], // [row][0..3]: name, mean, SD, score
  correlations: null, // (kMaxDim) x (kMaxDim), [i][j] from 0
  correlationsKnown: false, // the matrix dialog starts from them
  imported: null, // values imported or restored at full precision (the core keeps those that stand)
};
