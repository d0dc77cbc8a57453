// Case Series…: a table of cases, each analysed against the worksheet's
// control sample as Continue would analyse it, on every core. The cases
// file is read into this page's memory alone: nothing of it is kept.
import { $ } from './dom.js';
import { core, sheet } from './state.js';
import { showMessage, showMessages } from './messages.js';
import { showSection } from './views.js';
import { worksheetObject } from './worksheet.js';
import { acceptMatrix, checkedWorksheet } from './analysis.js';
import { chooseColumns } from './column_dialog.js';
import { runSeries } from './series_run.js';
import { showSeries } from './series_view.js';

let busy = false;

// Each step of a series' start is a task of its own: the core compiles the
// code each step needs the first time it runs, and the page answers between.
const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

export async function caseSeriesChosen() {
  const input = $('case-series-file');
  const file = input.files[0];
  input.value = '';
  if (!file || busy) return;
  busy = true;
  try {
    await caseSeries(file);
  } finally {
    busy = false;
  }
}

function backToButton() {
  showSection('worksheet');
  $('case-series').focus();
}

async function caseSeries(file) {
  const tooLarge = core.scoresFileSizeRefusal(file.size, file.name, true);
  if (tooLarge) { await showMessage(tooLarge); backToButton(); return; }
  const bytes = new Uint8Array(await file.arrayBuffer());

  const controls = await controlSample();
  if (!controls) return;
  const { worksheet, m, N } = controls;

  await nextTask();
  const opened = core.openCases(worksheet, m, bytes, file.name);
  if (opened.message) { await showMessage(opened.message); backToButton(); return; }
  // The columns are matched by hand where a variable's name is not found;
  // otherwise the core has read the cases with the columns of their names.
  let read = opened.read;
  if (!opened.matched) {
    const chosen = await chooseColumns(opened);
    if (!chosen) { backToButton(); return; }
    const { values } = chosen;
    await nextTask();
    read = core.readCases(bytes, file.name, { variables: values.slice(0, -1), id: values[values.length - 1] });
  }
  if (read.message) { await showMessage(read.message); backToButton(); return; }

  await nextTask();
  const time = new Date();
  const run = await runSeries(worksheet, m, N, read.cases, opened.title);
  if (run.failure) await showMessages([run.failure]);
  showSeries({
    file: file.name, time, worksheet, m, N,
    source: sheet.imported && sheet.imported.origin ? sheet.imported.origin : null,
    limit: worksheet.limit, cases: read.cases, outcomes: run.outcomes,
  });
}

// The worksheet's control sample, checked as Continue checks it but for the
// case's scores, which each case brings; its correlations from the matrix
// when this session does not know them yet. Null when refused or left.
async function controlSample() {
  const checked = await checkedWorksheet(core.validateSeriesControls);
  if (!checked) return null;
  const { valid } = checked;
  if (!sheet.correlationsKnown && !await acceptMatrix(valid, checked.worksheet)) return null;
  return { worksheet: worksheetObject(), m: valid.m, N: valid.N };
}
