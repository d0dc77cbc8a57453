// The matrix dialog: the correlations between the variables, judged cell by
// cell by the core when Continue is pressed.
import { $ } from './dom.js';
import { core, texts, sheet } from './state.js';
import { showMessage } from './messages.js';
import { showSection } from './views.js';

async function pasteIntoCell(input, text) {
  const outcome = core.paste(text, {
    inGrid: false, inMatrix: true, row: 0, column: 0, gridRows: 0, text: input.value,
    from: input.selectionStart ?? input.value.length, to: input.selectionEnd ?? input.value.length, names: [],
  });
  if (outcome.refusal) {
    await showMessage(outcome.refusal);
    input.focus();
    return;
  }
  input.value = outcome.cells[0].text;
  input.setSelectionRange(outcome.caret, outcome.caret);
}

// The matrix dialog for n variables named `names`: resolves to the
// accepted n x n matrix, or null for Return to Worksheet.
export function matrixDialog(n, names) {
  const seed = [];
  for (let i = 0; i < n; ++i) {
    seed.push([]);
    for (let j = 0; j < n; ++j) seed[i].push(sheet.correlationsKnown ? sheet.correlations[i][j] : (i === j ? 1 : 0));
  }
  const buffer = seed.map((row) => row.slice());
  const table = $('matrix-table');
  const head = table.tHead;
  const body = table.tBodies[0];
  head.textContent = '';
  body.textContent = '';
  const headRow = document.createElement('tr');
  headRow.appendChild(document.createElement('td'));
  for (let c = 1; c <= n; ++c) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.id = `matrix-col-${c}`;
    th.textContent = `${c} ${names[c - 1]}`;
    headRow.appendChild(th);
  }
  head.appendChild(headRow);
  const cells = [];
  for (let r = 1; r <= n; ++r) {
    const tr = document.createElement('tr');
    const th = document.createElement('th');
    th.scope = 'row';
    th.id = `matrix-row-${r}`;
    th.textContent = `${r} ${names[r - 1]}`;
    tr.appendChild(th);
    for (let c = 1; c <= n; ++c) {
      const td = document.createElement('td');
      if (c <= r) {
        const input = document.createElement('input');
        input.type = 'text';
        input.autocomplete = 'off';
        input.id = `mat${c}x${r}`;
        input.maxLength = texts.maxEntryLength;
        input.value = core.matrixCellText(seed[c - 1][r - 1]);
        input.dataset.seededText = input.value;
        input.dataset.confirmed = '0';
        input.setAttribute('aria-labelledby', `matrix-row-${r} matrix-col-${c}`);
        if (c === r) { input.readOnly = true; input.tabIndex = -1; }
        td.appendChild(input);
        cells.push({ c, r, input });
      }
      tr.appendChild(td);
    }
    body.appendChild(tr);
  }
  // A paste or a drop goes in by the core's rule: never cut to the cell's
  // length, which would make another correlation.
  table.onpaste = (event) => {
    if (!(event.target instanceof HTMLInputElement) || event.target.readOnly || !event.clipboardData) return;
    event.preventDefault();
    pasteIntoCell(event.target, event.clipboardData.getData('text/plain'));
  };
  table.onbeforeinput = (event) => {
    const input = event.target;
    if (!(input instanceof HTMLInputElement) || !event.inputType.startsWith('insert') || event.inputType === 'insertText') return;
    const data = event.data ?? (event.dataTransfer ? event.dataTransfer.getData('text/plain') : null);
    if (data === null || data === undefined) return;
    event.preventDefault();
    pasteIntoCell(input, data);
  };
  showSection('matrix');
  // The first cell to type in takes the focus with its text selected, as
  // Tab leaves a cell.
  const first = cells.find((cell) => cell.c !== cell.r);
  if (first) { first.input.focus(); first.input.select(); } else $('matrix-continue').focus();

  return new Promise((resolve) => {
    const form = $('matrix-form');
    let judging = false;
    const done = (value) => {
      document.removeEventListener('keydown', escape);
      form.removeEventListener('submit', submit);
      $('matrix-clear').removeEventListener('click', clear);
      $('matrix-return').removeEventListener('click', back);
      resolve(value);
    };
    const submit = async (event) => {
      event.preventDefault();
      if (judging) return;
      judging = true;
      try {
        const ordered = cells.slice().sort((a, b) => a.c - b.c || a.r - b.r);
        for (const { c, r, input } of ordered) {
          const verdict = core.judgeMatrixCell(input.value, r, c, input.dataset.confirmed === '1',
                                               buffer[c - 1][r - 1], input.dataset.seededText);
          if (verdict.verdict === 'refuse') {
            await showMessage(verdict.message);
            input.focus();
            return;
          }
          if (verdict.verdict === 'ask') {
            if (await showMessage(verdict.message, true) !== 'yes') { input.focus(); return; }
            input.dataset.confirmed = '1';
          }
          buffer[c - 1][r - 1] = verdict.value;
          buffer[r - 1][c - 1] = verdict.value;
        }
        done(buffer);
      } finally {
        judging = false;
      }
    };
    const clear = async () => {
      if (await showMessage(texts.clearMatrixQuestion, true) !== 'yes') { $('matrix-clear').focus(); return; }
      for (const { c, r, input } of cells) {
        if (r > c) { input.value = core.matrixCellText(0); buffer[c - 1][r - 1] = 0; }
      }
      $('matrix-clear').focus();
    };
    const back = () => done(null);
    // Escape is Return to Worksheet, while no message is open over the matrix.
    const escape = (event) => {
      if (event.key !== 'Escape' || document.querySelector('dialog[open]')) return;
      event.preventDefault();
      back();
    };
    document.addEventListener('keydown', escape);
    form.addEventListener('submit', submit);
    $('matrix-clear').addEventListener('click', clear);
    $('matrix-return').addEventListener('click', back);
  });
}
