// Typing in the worksheet, by the core's per-key rules: a refused key is
// dropped with a note, a number is cut at its length, and the number of
// covariates sets the grid's rows.
import { $ } from './dom.js';
import { core, texts } from './state.js';
import { note, noteOwner, clearNotesOfOtherFields } from './messages.js';
import { buildGrid, nameCells, noteFor, isNumeric } from './worksheet.js';
import { insertPasted } from './paste.js';

// What typing `data` in place of the selection would leave, with the
// characters the numeric rule refuses left out.
function filteredInsertion(data) {
  return core.keepNumericText(Array.from(data, (ch) => ch.codePointAt(0)));
}

// The text each field held before the edit under way: an edit that no
// rule saw coming and that brings a refused character is undone whole.
const textBeforeEdit = new WeakMap();

// The names whose length was told of since the focus entered them.
const nameWarned = new WeakSet();

export function onFocusIn(event) {
  nameWarned.delete(event.target);
}

export function onBeforeInput(event) {
  const input = event.target;
  clearNotesOfOtherFields(input);
  if (!(input instanceof HTMLInputElement)) return;
  textBeforeEdit.set(input, input.value);
  if (!isNumeric(input) || !event.inputType.startsWith('insert')) return;
  const data = event.data ?? (event.dataTransfer ? event.dataTransfer.getData('text/plain') : null);
  if (data === null || data === undefined) return;
  // A typed key is one character: refused, it is dropped with a note.
  if (event.inputType === 'insertText' && Array.from(data).length === 1) {
    const { kept, refused } = filteredInsertion(data);
    if (!refused && kept === data) return;
    event.preventDefault();
    if (kept) {
      input.setRangeText(kept, input.selectionStart, input.selectionEnd, 'end');
      input.dispatchEvent(new Event('input', { bubbles: true }));
    }
    if (refused) note(noteFor(input), texts.refusedKey, input);
    return;
  }
  // A drop, a replacement or a paste the paste event did not see.
  event.preventDefault();
  insertPasted(input, data);
}

export function onInput(event) {
  const input = event.target;
  if (!(input instanceof HTMLInputElement) || input.type !== 'text') return;
  if (input === $('field1')) { covariatesTyped(); return; }
  const noteElement = noteFor(input);
  if (input.dataset.column === '1') {
    nameCells(Number(input.dataset.row), input.value);
    // A name is never cut. A key that lengthens one already at the limit is
    // told so, once a visit of the cell; the note names the cell as it is now.
    const before = Array.from(textBeforeEdit.get(input) ?? '').length;
    if (core.nameKeyWarns(before, Array.from(input.value).length, nameWarned.has(input))) {
      nameWarned.add(input);
      note(noteElement, texts.overLongEntry, input);
    } else if (nameWarned.has(input) && noteOwner(noteElement) === input) {
      note(noteElement, texts.overLongEntry, input);
    }
    return;
  }
  if (!isNumeric(input)) return;
  // An edit no rule saw coming: one that brings a refused character is
  // undone whole, never kept with the character dropped.
  const { refused } = filteredInsertion(input.value);
  if (refused) {
    input.value = textBeforeEdit.get(input) ?? '';
    note(noteElement, texts.refusedKey, input);
    return;
  }
  // A typed key beyond the length limit is cut, as the desktop's release does.
  if (input.value.length > texts.maxEntryLength) {
    const caret = Math.min(input.selectionStart ?? texts.maxEntryLength, texts.maxEntryLength);
    input.value = input.value.slice(0, texts.maxEntryLength);
    input.setSelectionRange(caret, caret);
    note(noteElement, texts.overLongEntry, input);
  }
}

function covariatesTyped() {
  const field = $('field1');
  const verdict = core.covariateCountTyped(field.value);
  if (verdict.replaceText !== undefined) field.value = verdict.replaceText;
  if (verdict.gridRows !== null) buildGrid(verdict.gridRows);
  note($('note1'), verdict.messages.length ? verdict.messages[verdict.messages.length - 1] : null, field);
}
