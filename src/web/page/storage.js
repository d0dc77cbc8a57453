// What the browser keeps of the worksheet, and where; the choice to keep the
// case on this computer; and the forgetting of Clear Data.
//
// The worksheet is kept as it is typed. The control sample (names, N, means,
// SDs, correlations, and the file it was imported from: published norms) is
// kept in local storage for the next visit. The case's scores and the notes
// describe a patient, and any page opened from a file on this computer can
// read local storage: they are kept for this tab alone (session storage),
// unless the user chose to keep them on this computer.
import { $ } from './dom.js';
import { texts } from './state.js';
import { showMessage } from './messages.js';
import { typedWorksheet } from './worksheet.js';

const KEPT_KEY = 'tarnwick.worksheet';
const KEEP_CASE_KEY = 'tarnwick.keepCase';
// What older pages kept, at each run: the saved-inputs text and the notes.
const OLDER_INPUTS_KEY = 'tarnwick.savedInputs';
const OLDER_NOTES_KEY = 'tarnwick.notes';

export function bytesOfLatin1(text) {
  const bytes = new Uint8Array(text.length);
  for (let k = 0; k < text.length; ++k) bytes[k] = text.charCodeAt(k);
  return bytes;
}

function keepCaseChosen() { return $('keep-case').checked; }

// The worksheet as typed without what describes the patient: the case's
// scores (and the values imported behind them) and the notes.
function controlSampleOnly(typed) {
  const score = texts.caseScoreColumn;
  return {
    ...typed,
    grid: typed.grid.map((row) => row.map((text, k) => (k === score - 1 ? '' : text))),
    notes: '',
    imported: typed.imported && {
      ...typed.imported, cells: typed.imported.cells.filter(([, column]) => column !== score),
    },
  };
}

function forgetKept(storage) {
  try {
    for (const key of [KEPT_KEY, OLDER_INPUTS_KEY, OLDER_NOTES_KEY]) storage.removeItem(key);
  } catch (e) { /* nothing kept at all */ }
}

// All that is kept, in both storages, the control sample of the next visit
// included: Clear Data's forgetting, and that of inputs that could not be
// written whole.
export function forgetAllKept() {
  forgetKept(localStorage);
  forgetKept(sessionStorage);
}

function store(storage, typed) {
  storage.setItem(KEPT_KEY, JSON.stringify(typed));
  storage.removeItem(OLDER_INPUTS_KEY);
  storage.removeItem(OLDER_NOTES_KEY);
}

// Keeps the worksheet as it stands: the whole of it for this tab, and the
// control sample (or, when chosen, the whole worksheet) for the next visit.
// False when the browser did not keep it; what it kept before then goes,
// so that no stale numbers come back.
export function keepWorksheet() {
  const typed = typedWorksheet();
  try {
    store(sessionStorage, typed);
    store(localStorage, keepCaseChosen() ? typed : controlSampleOnly(typed));
    return true;
  } catch (e) {
    forgetAllKept();
    return false;
  }
}

// Keeps the inputs of a run; a browser that keeps nothing is told of once
// a run.
export async function rememberInputs() {
  if (!keepWorksheet()) await showMessage(texts.inputsNotKept);
}

// The choice to keep the case on this computer, kept itself; unticked, the
// case's scores and notes leave local storage at once.
export function keepCaseChanged() {
  try {
    if (keepCaseChosen()) localStorage.setItem(KEEP_CASE_KEY, 'yes');
    else localStorage.removeItem(KEEP_CASE_KEY);
  } catch (e) { /* a browser that keeps nothing keeps no case either */ }
  keepWorksheet();
}

function parsed(text) {
  try {
    return JSON.parse(text);
  } catch (e) {
    return null;
  }
}

// At the start: the keep-case choice as it was left, and this tab's
// worksheet after a reload, else the one kept for the next visit:
// {typed} or, as an older page kept it, {older: {stored, notes}}; {} when
// none, or when the browser keeps nothing.
export function readKept() {
  try {
    $('keep-case').checked = localStorage.getItem(KEEP_CASE_KEY) === 'yes';
    for (const storage of [sessionStorage, localStorage]) {
      const typed = parsed(storage.getItem(KEPT_KEY));
      if (typed) return { typed };
      const stored = storage.getItem(OLDER_INPUTS_KEY);
      if (stored !== null) return { older: { stored, notes: storage.getItem(OLDER_NOTES_KEY) } };
    }
  } catch (e) { /* a browser that keeps nothing */ }
  return {};
}
