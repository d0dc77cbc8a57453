// Pastes into the worksheet, by the core's rule: a number's value goes in at
// the caret, a spreadsheet's block fills the grid, and a paste the rule
// refuses changes nothing.
import { core, sheet } from './state.js';
import { note, clearNotesOfOtherFields } from './messages.js';
import { gridInput, readGridIntoSheet, nameCells, noteFor, isNumeric } from './worksheet.js';
import { keepWorksheet } from './storage.js';

// A paste into a number goes in by the core's rule; so does a block of
// cells pasted into a name.
export function onPaste(event) {
  const input = event.target;
  if (!(input instanceof HTMLInputElement) || !event.clipboardData) return;
  const text = event.clipboardData.getData('text/plain');
  const block = input.dataset.column === '1' && /[\t\r\n]/.test(text);
  if (!isNumeric(input) && !block) return;
  event.preventDefault();
  clearNotesOfOtherFields(input);
  insertPasted(input, text);
}

function pastePlace(input) {
  readGridIntoSheet();
  const inGrid = input.dataset.column !== undefined;
  return {
    inGrid,
    row: inGrid ? Number(input.dataset.row) : 0,
    column: inGrid ? Number(input.dataset.column) : 0,
    gridRows: sheet.rows,
    text: input.value,
    from: input.selectionStart ?? input.value.length,
    to: input.selectionEnd ?? input.value.length,
    names: sheet.cells.slice(0, sheet.rows).map((row) => row[0]),
  };
}

export function insertPasted(input, text) {
  const outcome = core.paste(text, pastePlace(input));
  if (outcome.refusal) { note(noteFor(input), outcome.refusal, input); return; }
  // One value goes in at the caret; a block's cells are each replaced.
  const single = outcome.cells.length === 1;
  for (const cell of outcome.cells) {
    (single ? input : gridInput(cell.row, cell.column)).value = cell.text;
    if (cell.column === 1) nameCells(cell.row, single ? input.value : cell.text);
  }
  if (single) input.setSelectionRange(outcome.caret, outcome.caret);
  readGridIntoSheet();
  keepWorksheet();
  note(noteFor(input), outcome.warning, input);
}
