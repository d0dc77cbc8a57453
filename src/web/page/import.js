// Import Controls: a file of the controls' raw scores, read by the core into
// the worksheet's control sample.
import { $ } from './dom.js';
import { core, sheet } from './state.js';
import { showMessage, showMessages } from './messages.js';
import { applyWorksheet, gridInput, selectedIndex, worksheetObject } from './worksheet.js';
import { chooseColumns } from './column_dialog.js';
import { keepWorksheet } from './storage.js';

export async function importControls() {
  const file = $('import-file').files[0];
  $('import-file').value = '';
  if (!file) return;
  // A file too large is refused before it is read into the page.
  const tooLarge = core.scoresFileSizeRefusal(file.size, file.name, false);
  if (tooLarge) { await showMessage(tooLarge); $('import-controls').focus(); return; }
  const bytes = new Uint8Array(await file.arrayBuffer());
  const opened = core.openControls(bytes, file.name);
  if (opened.message) { await showMessage(opened.message); $('import-controls').focus(); return; }
  const columns = await chooseColumns(opened);
  if (!columns) { $('import-controls').focus(); return; }
  const outcome = core.importControls(worksheetObject(), bytes, file.name, columns, selectedIndex('prior'));
  if (!outcome.worksheet) { await showMessages(outcome.messages); $('import-controls').focus(); return; }
  applyWorksheet(outcome.worksheet);
  // The file and the rows left out, for the JSON of a series while the
  // import stands, kept with the control sample.
  sheet.imported.origin = outcome.source;
  sheet.correlationsKnown = true;
  keepWorksheet();
  await showMessages(outcome.messages);
  gridInput(0, 4).focus();
}
