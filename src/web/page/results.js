// The results viewer: every report of the session with its figure, the new
// one announced; Save Output and Clear Results.
import { $ } from './dom.js';
import { core, texts } from './state.js';
import { showSection } from './views.js';
import { figureSvg } from './figure.js';
import { download, downloadName, savePng, bytesOf } from './downloads.js';

// figures: {afterLine, svg}; `unsaved` while a run's report has not been
// saved by Save Output nor cleared (a case's report is its series').
export const viewer = { lines: [], figures: [], unsaved: false };

export function hasReports() {
  return viewer.lines.length > 0;
}

// A run's report and figure join the viewer, which shows them. A case of a
// series (`caseId`) brings its report alone: the rule between reports is
// put before it here, and its figure's files are named by its id.
export function addReport(outcome, caseId = null) {
  const from = viewer.lines.length;
  if (caseId !== null && from > 0) viewer.lines.push(texts.reportRule);
  viewer.lines.push(...outcome.lines);
  viewer.figures.push({
    caseId,
    afterLine: viewer.lines.length,
    svg: figureSvg(outcome.figure, viewer.figures.length + 1),
    narrowSvg: figureSvg(outcome.figure, viewer.figures.length + 1, 'narrow'),
    time: new Date(),
  });
  if (caseId === null) viewer.unsaved = true;
  showResults(from);
}

// The viewer's reports and figures. After a run (`newFrom`, the first line
// of its report), the new report is announced and takes the focus at its
// start; else Return to Worksheet has it.
export function showResults(newFrom = null) {
  $('results-heading').textContent = texts.resultsTitle;
  const report = $('report');
  report.textContent = '';
  let latest = null;
  if (newFrom === null) {
    report.textContent = viewer.lines.join('\n');
  } else {
    latest = document.createElement('span');
    latest.id = 'report-latest';
    latest.tabIndex = -1;
    latest.textContent = viewer.lines.slice(newFrom).join('\n');
    report.append(viewer.lines.slice(0, newFrom).map((line) => line + '\n').join(''), latest);
  }
  const figures = $('figures');
  figures.textContent = '';
  viewer.figures.forEach((f, k) => figures.appendChild(figureElement(f, k + 1)));
  showSection('results');
  if (latest) {
    $('results-status').textContent = `Report ${viewer.figures.length} is ready.`;
    latest.focus();
  } else {
    $('results-status').textContent = '';
    $('results-return').focus();
  }
}

// A figure's file: by its number in the viewer, or, for a case of a series,
// by the case's id as the tool names a series' figures.
function figureName(f, number, extension) {
  if (f.caseId === null) return downloadName(`figure-${number}`, f.time, extension);
  return core.figureFileForCase(downloadName('figure', f.time, extension), f.caseId);
}

function figureElement(f, number) {
  const figure = document.createElement('figure');
  const caption = document.createElement('figcaption');
  caption.textContent = f.caseId === null ? `Figure of report ${number}. ` : `Figure of report ${number}, ${f.caseId}. `;
  const svgButton = document.createElement('button');
  svgButton.type = 'button';
  svgButton.textContent = `Save figure ${number} as SVG`;
  svgButton.addEventListener('click', () => download(new Blob([f.svg], { type: 'image/svg+xml' }), figureName(f, number, 'svg')));
  const pngButton = document.createElement('button');
  pngButton.type = 'button';
  pngButton.textContent = `Save figure ${number} as PNG`;
  pngButton.addEventListener('click', () => savePng(f.svg, figureName(f, number, 'png')));
  const holder = document.createElement('div');
  // The page shows the layout that suits the screen's width.
  holder.innerHTML = f.svg + f.narrowSvg;
  figure.appendChild(holder);
  const buttons = document.createElement('div');
  buttons.className = 'commands';
  buttons.append(svgButton, pngButton);
  figure.append(caption, buttons);
  return figure;
}

export function saveOutput() {
  // The viewer's whole text, lines ended by CR LF.
  const text = viewer.lines.map((line) => line + '\r\n').join('');
  const last = viewer.figures.length ? viewer.figures[viewer.figures.length - 1].time : new Date();
  download(new Blob([bytesOf(text)], { type: 'text/plain' }), downloadName('results', last, 'txt'));
  viewer.unsaved = false;
}

export function clearResults() {
  viewer.lines = [];
  viewer.figures = [];
  viewer.unsaved = false;
  showResults();
}
