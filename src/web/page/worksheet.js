// The worksheet: its two fields, the grid of the control sample and the
// case's scores, its choices and notes, and the sheet they are kept in.
import { $ } from './dom.js';
import { core, texts, sheet } from './state.js';
import { note } from './messages.js';
import { showSection } from './views.js';
import { nameTask, nameTasks, taskChoices } from './task_choices.js';

function identity() {
  const m = [];
  const n = texts.storedMatrixSize;
  for (let i = 0; i < n; ++i) { m.push(new Array(n).fill(0)); m[i][i] = 1; }
  return m;
}

function resetKeptRows() {
  sheet.cells = [];
  // The grid keeps the texts of rows beyond its count, for when it grows.
  for (let r = 0; r < texts.maxGridRows; ++r) sheet.cells.push([texts.defaultNames[r], '', '', '']);
}

export function gridInput(row, column) {
  return $('grid-body').querySelector(`input[data-row="${row}"][data-column="${column}"]`);
}

export function readGridIntoSheet() {
  for (let r = 0; r < sheet.rows; ++r)
    for (let c = 1; c <= 4; ++c) {
      const input = gridInput(r, c);
      if (input) sheet.cells[r][c - 1] = input.value;
    }
}

export function buildGrid(rows) {
  readGridIntoSheet();
  rows = Math.max(1, Math.min(rows, texts.maxGridRows));
  while (sheet.cells.length < rows) sheet.cells.push(['', '', '', '']);
  sheet.rows = rows;
  const body = $('grid-body');
  body.textContent = '';
  for (let r = 0; r < rows; ++r) {
    const tr = document.createElement('tr');
    const th = document.createElement('th');
    th.scope = 'row';
    th.id = `grid-row-${r}`;
    th.textContent = String(r + 1);
    tr.appendChild(th);
    for (let c = 1; c <= 4; ++c) {
      const td = document.createElement('td');
      const input = document.createElement('input');
      input.type = 'text';
      input.autocomplete = 'off';
      input.id = `cell-${r}-${c}`;
      input.dataset.row = r;
      input.dataset.column = c;
      input.value = sheet.cells[r][c - 1];
      input.setAttribute('aria-label', core.cellName(r, c, sheet.cells[r][0]));
      if (c >= 2) input.inputMode = 'decimal';
      td.appendChild(input);
      tr.appendChild(td);
    }
    body.appendChild(tr);
  }
  nameTasks();
}

// A row's cells are named by its variable: "Mean of recall".
export function nameCells(row, name) {
  for (let c = 1; c <= 4; ++c) {
    const input = gridInput(row, c);
    if (input) input.setAttribute('aria-label', core.cellName(row, c, name));
  }
  nameTask(row, name);
}

// The note beside a field, and whether the field holds a number.
export function noteFor(input) {
  if (input === $('field1')) return $('note1');
  if (input === $('field2')) return $('note2');
  return $('grid-note');
}

export function isNumeric(input) {
  return input === $('field2') || (input.dataset.column !== undefined && Number(input.dataset.column) >= 2);
}

export function selectedIndex(name) {
  return Number(document.querySelector(`input[name="${name}"]:checked`).value);
}

// A group of radio buttons, the first one chosen; their values are the
// core's indices of the choices.
function choices(name, caption, items) {
  $(`${name}-caption`).textContent = caption;
  items.forEach((item, k) => {
    const label = document.createElement('label');
    const radio = document.createElement('input');
    radio.type = 'radio';
    radio.name = name;
    radio.value = String(k);
    radio.checked = k === 0;
    label.append(radio, ' ' + item);
    $(`${name}-group`).appendChild(label);
  });
}

// The worksheet's captions, choices and empty grid, from the core's texts.
export function setUpWorksheet() {
  $('label1').textContent = texts.labels[0];
  $('label2').textContent = texts.labels[1];
  $('grid-items').textContent = texts.itemsCaption;
  $('grid-sd').textContent = texts.sdCaption;
  $('notes-label').textContent = texts.notesCaption;
  $('notes').maxLength = texts.maxNotesLength;
  choices('prior', texts.priorCaption, texts.priorItems);
  choices('limit', texts.limitCaption, texts.limitItems);
  sheet.correlations = identity();
  resetKeptRows();
  sheet.rows = 0;
  buildGrid(texts.defaultRows);
}

// The worksheet as the core reads it.
export function worksheetObject() {
  readGridIntoSheet();
  const n = sheet.rows;
  return {
    fields: [$('field1').value, $('field2').value],
    grid: sheet.cells.slice(0, n).map((row) => row.slice()),
    notes: $('notes').value.replace(/\r\n?/g, '\n').replace(/\n$/, ''),
    prior: selectedIndex('prior'),
    limit: selectedIndex('limit'),
    correlations: sheet.correlations.map((row) => row.slice()),
    imported: sheet.imported,
    tasks: taskChoices(),
  };
}

function fillGrid(fields, grid) {
  $('field1').value = fields[0];
  $('field2').value = fields[1];
  resetKeptRows();
  grid.forEach((row, r) => { sheet.cells[r] = row.slice(); });
  sheet.rows = 0;
  buildGrid(grid.length);
}

function choose(name, index) {
  const radio = document.querySelector(`input[name="${name}"][value="${index}"]`);
  if (radio) radio.checked = true;
}

export function applyWorksheet(record) {
  fillGrid(record.fields, record.grid);
  // A restored file gives the upper half (row before column), the lower
  // keeping the identity's zeros; an import gives both. The sheet holds
  // both halves, so that what is kept or saved is the matrix shown.
  sheet.correlations = identity();
  record.correlations.forEach((row, i) => row.forEach((v, j) => {
    if (i <= j) { sheet.correlations[i][j] = v; sheet.correlations[j][i] = v; }
  }));
  // Values known more precisely than shown: each cell shows what fits, and
  // the value stands while the cell is left so.
  const cells = record.exactCells.map(([row, column, value]) => [row, column, core.importedCellText(value), value]);
  for (const [row, column, text] of cells) {
    gridInput(row, column).value = text;
    sheet.cells[row][column - 1] = text;
  }
  sheet.imported = { cells, source: record.controlsSource, correlations: sheet.correlations.map((r) => r.slice()) };
}

// The worksheet as typed, for the browser to keep: the texts of the fields,
// the grid's rows and the notes, the choices, the correlations and whether
// the matrix gave them, and what an import brought.
export function typedWorksheet() {
  readGridIntoSheet();
  return {
    fields: [$('field1').value, $('field2').value],
    grid: sheet.cells.slice(0, sheet.rows).map((row) => row.slice()),
    notes: $('notes').value,
    prior: selectedIndex('prior'),
    limit: selectedIndex('limit'),
    correlations: sheet.correlations.map((row) => row.slice()),
    correlationsKnown: sheet.correlationsKnown,
    imported: sheet.imported,
  };
}

// The worksheet as typedWorksheet() gave it.
export function applyTyped(typed) {
  fillGrid(typed.fields, typed.grid);
  $('notes').value = typed.notes;
  choose('prior', typed.prior);
  choose('limit', typed.limit);
  sheet.correlations = identity();
  typed.correlations.forEach((row, i) => row.forEach((v, j) => { sheet.correlations[i][j] = v; }));
  sheet.correlationsKnown = typed.correlationsKnown;
  sheet.imported = typed.imported;
}

// Empty fields, notes and grid, the identity for the matrix, and no notes
// beside the fields.
export function clearWorksheet() {
  $('field1').value = '';
  $('field2').value = '';
  $('notes').value = '';
  sheet.correlations = identity();
  sheet.correlationsKnown = false;
  sheet.imported = null;
  resetKeptRows();
  const rows = sheet.rows;
  sheet.rows = 0;
  buildGrid(rows);
  for (const id of ['note1', 'note2', 'grid-note']) note($(id), null);
}

// The focus rule of a shown worksheet: the number of covariates when it
// is empty, else the sample size.
export function focusWorksheet() {
  (($('field1').value === '') ? $('field1') : $('field2')).focus();
}

export function showWorksheet() {
  showSection('worksheet');
  focusWorksheet();
}
