// The series' table: a row a case in the file's order, each that ran opening
// its report and figure in the results viewer; the downloads of the table,
// the JSON and the reports, written by the core from the cases' pieces.
import { $ } from './dom.js';
import { core } from './state.js';
import { showSection } from './views.js';
import { addReport } from './results.js';
import { download, downloadName, bytesOf } from './downloads.js';

let series = null; // the last series: its cases' pieces, in the file's order

// The table shows this many rows at a time, with the next and the previous
// ones a button away: a table of a thousand rows takes the browser longer to
// lay out than a page may keep its user waiting.
const ROWS_PER_PAGE = 100;

// Shows a finished or stopped series. Cases not run are left out, as the
// tool leaves them out of a series it stopped.
export function showSeries(run) {
  const kept = [];
  run.outcomes.forEach((outcome, index) => { if (outcome) kept.push({ index, ...outcome }); });
  const refused = kept.filter((c) => !c.figure).length;
  const seriesTexts = core.seriesTexts(run.limit, run.m);
  series = {
    ...run, kept, first: 0, saved: false,
    headers: seriesTexts.headers, keyColumns: seriesTexts.keyColumns, statusColumn: seriesTexts.statusColumn,
  };
  $('series-heading').textContent = seriesTexts.title;
  $('series-summary').textContent =
    core.seriesSummaryText(run.file, run.cases.length, refused, run.cases.length - kept.length);
  $('series-caption').textContent = `${seriesTexts.title}: ${run.file}`;
  const head = $('series-table').tHead;
  head.textContent = '';
  const headRow = head.insertRow();
  seriesTexts.headers.forEach((header, k) => {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = header;
    if (!series.keyColumns.includes(k)) th.className = 'series-more';
    headRow.appendChild(th);
  });
  showRows(0);
  $('show-series').hidden = false;
  $('results-series').hidden = false;
  showSection('series');
  $('series-summary').focus();
}

// The page of rows from `first`, and the buttons to the others.
function showRows(first) {
  series.first = first;
  const shown = series.kept.slice(first, first + ROWS_PER_PAGE);
  const rows = document.createDocumentFragment();
  for (const c of shown) rows.appendChild(tableRow(c));
  const body = $('series-table').tBodies[0];
  body.textContent = '';
  body.appendChild(rows);
  const paged = series.kept.length > ROWS_PER_PAGE;
  $('series-pages').hidden = !paged;
  $('series-rows-shown').textContent =
    paged ? core.seriesRowsShownText(first + 1, first + shown.length, series.kept.length) : '';
  $('series-previous').disabled = first === 0;
  $('series-next').disabled = first + ROWS_PER_PAGE >= series.kept.length;
}

// The focus stays on the pager: on the first page Previous cases is
// disabled, and Next cases has it; on the last, the other way round.
export function showPreviousRows() {
  if (!series || series.first === 0) return;
  showRows(Math.max(0, series.first - ROWS_PER_PAGE));
  if ($('series-previous').disabled) $('series-next').focus();
}

export function showNextRows() {
  if (!series || series.first + ROWS_PER_PAGE >= series.kept.length) return;
  showRows(series.first + ROWS_PER_PAGE);
  if ($('series-next').disabled) $('series-previous').focus();
}

function tableRow(c) {
  const tr = document.createElement('tr');
  c.table.forEach((text, k) => {
    const cell = document.createElement(k === 0 ? 'th' : 'td');
    if (k === 0) {
      cell.scope = 'row';
      if (c.figure) {
        const open = document.createElement('button');
        open.type = 'button';
        open.className = 'case-open';
        open.textContent = text;
        open.setAttribute('aria-label', `Open the report of ${text}`);
        open.addEventListener('click', () => openCase(c));
        cell.appendChild(open);
      } else {
        cell.textContent = text;
      }
    } else {
      cell.textContent = text;
    }
    if (!series.keyColumns.includes(k)) cell.className = 'series-more';
    if (k === series.statusColumn) {
      cell.className = 'series-status';
      if (c.figure) cell.appendChild(moreFigures(c));
    }
    tr.appendChild(cell);
  });
  if (!c.figure) tr.className = 'refused';
  return tr;
}

// On a narrow screen the columns beyond the key ones are hidden: each row
// that ran shows them a tap away, under its status.
function moreFigures(c) {
  const details = document.createElement('details');
  details.className = 'series-more-figures';
  const summary = document.createElement('summary');
  const hidden = document.createElement('span');
  hidden.className = 'visually-hidden';
  hidden.textContent = ` of ${c.table[0]}`;
  summary.append('More', hidden);
  const list = document.createElement('dl');
  c.table.forEach((text, k) => {
    if (series.keyColumns.includes(k)) return;
    const term = document.createElement('dt');
    term.textContent = series.headers[k];
    const value = document.createElement('dd');
    value.textContent = text;
    list.append(term, value);
  });
  details.append(summary, list);
  return details;
}

function openCase(c) {
  const lines = c.report.split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  addReport({ lines, figure: c.figure }, c.table[0]);
}

function joined(format) {
  return core.joinSeries(format, series.worksheet, series.m, series.N, series.source, series.kept);
}

export function showSeriesView() {
  if (!series) return;
  showSection('series');
  $('series-summary').focus();
}

// `what` names the download: tarnwick-series-2026-12-18_10-30-05.csv.
export function downloadSeries(format, what, extension, type) {
  if (!series) return;
  download(new Blob([bytesOf(joined(format))], { type }), downloadName(what, series.time, extension));
  series.saved = true;
}

// A series with cases not downloaded in any of its forms would be lost
// with the page.
export function seriesUnsaved() {
  return series !== null && series.kept.length > 0 && !series.saved;
}
