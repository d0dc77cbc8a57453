// The worksheet's inputs as a whole: opened from a file, saved to one,
// restored from what the browser kept, and cleared.
import { $ } from './dom.js';
import { core, texts, sheet } from './state.js';
import { showMessage } from './messages.js';
import { applyTyped, applyWorksheet, clearWorksheet, focusWorksheet, worksheetObject } from './worksheet.js';
import { bytesOfLatin1, forgetAllKept, keepWorksheet, readKept } from './storage.js';
import { download, downloadName } from './downloads.js';

// The kept inputs fill what they can, as the desktop's start does; an
// opened file replaces the worksheet only when it is read whole, and one
// refused leaves what was typed as it was.
async function restore(bytes, name, fromStorage) {
  const outcome = core.restoreInputs(bytes, name);
  if (!fromStorage && (!outcome.loaded || outcome.error)) {
    await showMessage({ type: 'Error', text: outcome.error });
    $('open-inputs').focus();
    return;
  }
  applyWorksheet(outcome.worksheet);
  sheet.correlationsKnown = outcome.loaded;
  if (!fromStorage) keepWorksheet();
  if (outcome.error) await showMessage({ type: 'Error', text: outcome.error });
  if (!fromStorage) focusWorksheet();
}

// The worksheet as this tab left it, else the control sample kept for the
// next visit; then kept again, each part in its place (what an older page
// kept, the case inside, goes where it belongs now).
export async function restoreKeptInputs() {
  const { typed, older } = readKept();
  if (typed) {
    try {
      applyTyped(typed);
    } catch (e) {
      // What was kept is damaged: the worksheet starts empty, as on a first visit.
      clearWorksheet();
      forgetAllKept();
      return;
    }
  } else if (older) {
    await restore(bytesOfLatin1(older.stored), texts.savedInputsName, true);
    if (older.notes !== null) $('notes').value = older.notes;
  } else {
    return;
  }
  keepWorksheet();
}

export async function openInputs() {
  const file = $('open-inputs').files[0];
  if (!file) return;
  await restore(new Uint8Array(await file.arrayBuffer()), file.name, false);
  $('open-inputs').value = '';
}

export function saveInputs() {
  const saved = core.saveInputs(worksheetObject(), false);
  if (!saved.bytes) { showMessage({ type: 'Error', text: saved.error }); return; }
  download(new Blob([saved.bytes], { type: 'text/plain' }), downloadName('inputs', new Date(), 'txt'));
}

// Clear Data empties the worksheet and forgets what the browser keeps, the
// control sample of the next visit included: it asks first.
export async function clearData() {
  if (await showMessage(texts.clearDataQuestion, true) !== 'yes') { $('clear-data').focus(); return; }
  clearWorksheet();
  forgetAllKept();
  $('field1').focus();
}
