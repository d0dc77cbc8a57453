// What the browser keeps of the worksheet, and where; the choice to keep the
// case on this computer; and the forgetting of Clear Data.
//
// The control sample (names, N, means, SDs, correlations: published norms)
// is kept in local storage for the next visit. The case's scores and the
// notes describe a patient, and any page opened from a file on this computer
// can read local storage: they are kept for this tab alone (session
// storage), unless the user chose to keep them on this computer.
import { $ } from './dom.js';
import { core, texts } from './state.js';
import { showMessage } from './messages.js';
import { worksheetObject } from './worksheet.js';

const STORAGE_KEY = 'tarnwick.savedInputs';
const NOTES_KEY = 'tarnwick.notes';
const KEEP_CASE_KEY = 'tarnwick.keepCase';

function latin1(bytes) {
  let s = '';
  for (let k = 0; k < bytes.length; k += 8192) s += String.fromCharCode.apply(null, bytes.subarray(k, k + 8192));
  return s;
}

export function bytesOfLatin1(text) {
  const bytes = new Uint8Array(text.length);
  for (let k = 0; k < text.length; ++k) bytes[k] = text.charCodeAt(k);
  return bytes;
}

function keepCaseChosen() { return $('keep-case').checked; }

function storeKept(storage, bytes, notes) {
  storage.setItem(STORAGE_KEY, latin1(bytes));
  if (notes) storage.setItem(NOTES_KEY, notes); else storage.removeItem(NOTES_KEY);
}

function forgetKept(storage) {
  try {
    storage.removeItem(STORAGE_KEY);
    storage.removeItem(NOTES_KEY);
  } catch (e) { /* nothing kept at all */ }
}

// All that is kept, in both storages, the control sample of the next visit
// included: Clear Data's forgetting, and that of inputs that could not be
// written whole.
export function forgetAllKept() {
  forgetKept(localStorage);
  forgetKept(sessionStorage);
}

// Keeps the inputs: the whole worksheet for this tab, and the control
// sample (or, when chosen, the whole worksheet) for the next visit. False,
// with the reason shown, when they cannot be written; a browser that keeps
// nothing is told of once a run, and the older inputs go, so that no stale
// numbers come back.
export async function rememberInputs() {
  const worksheet = worksheetObject();
  const whole = core.saveInputs(worksheet, false);
  if (!whole.bytes) { await showMessage({ type: 'Error', text: whole.error }); return false; }
  const notes = $('notes').value;
  try {
    storeKept(sessionStorage, whole.bytes, notes);
    if (keepCaseChosen()) storeKept(localStorage, whole.bytes, notes);
    else storeKept(localStorage, core.saveInputs(worksheet, true).bytes, '');
  } catch (e) {
    forgetAllKept();
    await showMessage(texts.inputsNotKept);
  }
  return true;
}

// The choice to keep the case on this computer, kept itself; unticked, the
// case's scores and notes leave local storage at once.
export function keepCaseChanged() {
  try {
    if (keepCaseChosen()) {
      localStorage.setItem(KEEP_CASE_KEY, 'yes');
      const kept = sessionStorage.getItem(STORAGE_KEY);
      if (kept !== null) localStorage.setItem(STORAGE_KEY, kept);
      const notes = sessionStorage.getItem(NOTES_KEY);
      if (notes !== null) localStorage.setItem(NOTES_KEY, notes);
    } else {
      localStorage.removeItem(KEEP_CASE_KEY);
      keepControlSampleOnly();
    }
  } catch (e) { /* a browser that keeps nothing keeps no case either */ }
}

// Local storage rewritten with the control sample alone.
function keepControlSampleOnly() {
  const kept = localStorage.getItem(STORAGE_KEY);
  localStorage.removeItem(NOTES_KEY);
  if (kept === null) return;
  const outcome = core.restoreInputs(bytesOfLatin1(kept), texts.savedInputsName);
  const record = outcome.worksheet;
  const worksheet = {
    fields: record.fields, grid: record.grid, notes: '', prior: 0, limit: 0, correlations: record.correlations,
    imported: null,
  };
  const saved = core.saveInputs(worksheet, true);
  if (saved.bytes) localStorage.setItem(STORAGE_KEY, latin1(saved.bytes));
  else localStorage.removeItem(STORAGE_KEY);
}

// At the start: the keep-case choice as it was left, and this tab's inputs
// after a reload, else those kept for the next visit ({stored: null} when
// none, or when the browser keeps nothing).
export function readKept() {
  let stored = null, notes = null;
  try {
    $('keep-case').checked = localStorage.getItem(KEEP_CASE_KEY) === 'yes';
    stored = sessionStorage.getItem(STORAGE_KEY);
    notes = sessionStorage.getItem(NOTES_KEY);
    if (stored === null) {
      stored = localStorage.getItem(STORAGE_KEY);
      notes = localStorage.getItem(NOTES_KEY);
    }
  } catch (e) { stored = null; }
  return { stored, notes };
}

// Kept by an older page with the case inside: this tab keeps the case,
// the next visit the control sample alone.
export function keepRestoredCaseForThisTab(stored, notes) {
  try {
    if (!keepCaseChosen()) {
      if (sessionStorage.getItem(STORAGE_KEY) === null) storeKept(sessionStorage, bytesOfLatin1(stored), notes);
      keepControlSampleOnly();
    }
  } catch (e) { /* nothing kept */ }
}
