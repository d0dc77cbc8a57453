// The page: a front end over the core compiled to WebAssembly (TarnwickModule,
// from the page's script "tarnwick-core"). Every rule, message and number
// comes from the core; these modules place them on the page, in the
// worksheet's order. This one starts it: the core, the texts, what was kept,
// and each view's commands.
import { $ } from './dom.js';
import { setCore, texts } from './state.js';
import { onAccelerator } from './views.js';
import { focusWorksheet, setUpWorksheet, showWorksheet } from './worksheet.js';
import { setUpTaskChoices } from './task_choices.js';
import { onBeforeInput, onFocusIn, onInput } from './typing.js';
import { onPaste } from './paste.js';
import { continueClicked } from './analysis.js';
import { clearData, openInputs, restoreKeptInputs, saveInputs } from './inputs.js';
import { keepCaseChanged, keepWorksheet } from './storage.js';
import { importControls } from './import.js';
import { startWorker } from './run.js';
import { clearResults, saveOutput, viewer } from './results.js';
import { buildPrintView } from './print_view.js';
import { showMethod } from './method.js';
import { caseSeriesChosen } from './series.js';
import { downloadSeries, seriesUnsaved, showNextRows, showPreviousRows, showSeriesView } from './series_view.js';

// Results not yet saved are lost with the page: the browser asks first.
function askBeforeLeaving(event) {
  if (!viewer.unsaved && !seriesUnsaved()) return;
  event.preventDefault();
  event.returnValue = '';
}

async function start() {
  setCore(await TarnwickModule());
  document.title = 'Tarnwick';
  $('program-title').textContent = texts.title;
  $('progress-title').textContent = texts.progressCaption;
  $('description').textContent = texts.description;
  $('dissociation-caption').textContent = texts.eachTaskCaption;
  $('high-caption').textContent = texts.highIsImpairedCaption;
  setUpWorksheet();
  setUpTaskChoices();
  await restoreKeptInputs();

  document.addEventListener('keydown', onAccelerator);
  const ws = $('worksheet');
  ws.addEventListener('beforeinput', onBeforeInput);
  ws.addEventListener('input', onInput);
  ws.addEventListener('focusin', onFocusIn);
  ws.addEventListener('paste', onPaste);
  // What is typed is kept as it is typed, not only when a run starts.
  ws.addEventListener('input', keepWorksheet);
  ws.addEventListener('change', keepWorksheet);
  $('continue').addEventListener('click', continueClicked);
  // The matrix's form never leaves the page, even for an Enter that comes
  // after its dialog has closed.
  $('matrix-form').addEventListener('submit', (event) => event.preventDefault());
  $('clear-data').addEventListener('click', clearData);
  $('open-inputs').addEventListener('change', openInputs);
  $('save-inputs').addEventListener('click', saveInputs);
  $('keep-case').addEventListener('change', keepCaseChanged);
  $('import-controls').addEventListener('click', () => $('import-file').click());
  $('import-file').addEventListener('change', importControls);
  $('case-series').addEventListener('click', () => $('case-series-file').click());
  $('case-series-file').addEventListener('change', caseSeriesChosen);
  $('show-series').addEventListener('click', showSeriesView);
  $('results-series').addEventListener('click', showSeriesView);
  $('series-csv').addEventListener('click', () => downloadSeries('csv', 'series', 'csv', 'text/csv'));
  $('series-json').addEventListener('click', () => downloadSeries('json', 'series', 'json', 'application/json'));
  $('series-report').addEventListener('click', () => downloadSeries('report', 'series-reports', 'txt', 'text/plain'));
  $('series-return').addEventListener('click', showWorksheet);
  $('series-previous').addEventListener('click', showPreviousRows);
  $('series-next').addEventListener('click', showNextRows);
  $('save-output').addEventListener('click', saveOutput);
  $('print').addEventListener('click', () => window.print());
  window.addEventListener('beforeprint', buildPrintView);
  window.addEventListener('beforeunload', askBeforeLeaving);
  $('clear-results').addEventListener('click', clearResults);
  $('results-return').addEventListener('click', showWorksheet);
  for (const link of document.querySelectorAll('.method-link')) link.addEventListener('click', showMethod);
  // The worker compiles its own copy of the core now, not when Continue is pressed.
  startWorker();
  $('continue').disabled = false;
  $('loading').remove();
  $('worksheet').hidden = false;
  focusWorksheet();
  document.body.dataset.ready = 'true';
}

start();
