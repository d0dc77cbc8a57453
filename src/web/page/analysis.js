// Continue on the worksheet: the core's validation, the matrix dialog, the
// inputs kept, the run, and its report in the results viewer.
import { $ } from './dom.js';
import { core, texts, sheet } from './state.js';
import { showMessages } from './messages.js';
import { showSection } from './views.js';
import { buildGrid, gridInput, showWorksheet, worksheetObject } from './worksheet.js';
import { matrixDialog } from './matrix.js';
import { rememberInputs } from './storage.js';
import { runInWorker } from './run.js';
import { addReport, hasReports } from './results.js';

let busy = false;

export async function continueClicked() {
  if (busy) return;
  busy = true;
  $('run-status').textContent = '';
  try {
    const checked = await checkedWorksheet(core.validate);
    if (!checked) return;
    const { valid } = checked;
    // A matrix the run refuses as not positive definite sends the user
    // back to it, as typed: the fault is there.
    for (;;) {
      if (!await acceptMatrix(valid, checked.worksheet)) return;
      if (await analyse(valid.m, valid.N) !== 'notPositiveDefinite') return;
    }
  } finally {
    busy = false;
  }
}

// The worksheet as `check` (the core's validate, or a check of the control
// sample alone) finds it, the grid following the number of covariates:
// {worksheet, valid}; null once a refusal is shown and its field focused.
export async function checkedWorksheet(check) {
  let worksheet = worksheetObject();
  let valid = check(worksheet);
  if (valid.passed && sheet.rows !== valid.m + 2) {
    // A number of covariates the grid did not follow (typed as 3.0, say).
    buildGrid(valid.m + 2);
    worksheet = worksheetObject();
    valid = check(worksheet);
  }
  if (!valid.passed) {
    await showMessages(valid.messages);
    focusFailed(valid);
    return null;
  }
  return { worksheet, valid };
}

// The matrix for the worksheet's variables; accepted, it is the session's
// and is kept with the inputs. False when the user left it.
export async function acceptMatrix(valid, worksheet) {
  const matrix = await matrixDialog(valid.m + 2, worksheet.grid.map((row) => row[0]));
  if (!matrix) { showWorksheet(); return false; }
  for (let i = 0; i < valid.m + 2; ++i)
    for (let j = 0; j < valid.m + 2; ++j) sheet.correlations[i][j] = matrix[i][j];
  // The next matrix of this session opens on this one, not the identity.
  sheet.correlationsKnown = true;
  await rememberInputs();
  showSection('worksheet');
  return true;
}

export function focusFailed(valid) {
  showSection('worksheet');
  if (valid.focus === 'field1') $('field1').focus();
  else if (valid.focus === 'field2') $('field2').focus();
  else if (valid.focus === 'grid') {
    const input = gridInput(valid.row, valid.column);
    if (input) input.focus();
  }
}

// Resolves to the run's refusal: 'none' once the report is shown.
async function analyse(m, N) {
  const job = { worksheet: worksheetObject(), m, N, trials: texts.analysisTrials, earlier: hasReports() };
  const outcome = await runInWorker(job);
  if (!outcome || !outcome.lines) {
    if (outcome) await showMessages(outcome.messages);
    if (outcome && outcome.refusal === 'notPositiveDefinite') return outcome.refusal;
    showWorksheet();
    $('field1').focus();
    // A run the user stopped is said so where it was started.
    if (!outcome) $('run-status').textContent = texts.analysisStopped;
    return outcome ? outcome.refusal : 'cancelled';
  }
  await showMessages(outcome.messages);
  addReport(outcome);
  return 'none';
}
