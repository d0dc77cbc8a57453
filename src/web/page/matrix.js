// The matrix dialog: the correlations between the variables, judged cell by
// cell by the core when Continue is pressed.
import { $ } from './dom.js';
import { core, texts, sheet } from './state.js';
import { showMessage } from './messages.js';
import { showSection } from './views.js';

// The cells being edited: typed in, or clicked once, since they were
// entered. A click into any other cell selects its whole text.
const editing = new WeakSet();

// A cell takes the focus with its text selected: typing replaces it. The
// selection is made once the focus is there, for a browser that puts back
// the cell's earlier selection as it focuses it.
function enter(input) {
  input.focus();
  input.select();
}

// A refusal's message, then the cell again as it was, its selection too,
// still being edited.
async function refuse(input, message) {
  const from = input.selectionStart, to = input.selectionEnd;
  await showMessage(message);
  input.focus();
  input.setSelectionRange(from, to);
  editing.add(input);
}

async function pasteIntoCell(input, text) {
  const outcome = core.paste(text, {
    inGrid: false, inMatrix: true, row: 0, column: 0, gridRows: 0, text: input.value,
    from: input.selectionStart ?? input.value.length, to: input.selectionEnd ?? input.value.length, names: [],
  });
  if (outcome.refusal) { await refuse(input, outcome.refusal); return; }
  input.value = outcome.cells[0].text;
  input.setSelectionRange(outcome.caret, outcome.caret);
  editing.add(input);
}

// A typed key that would make the entry longer than a cell takes is
// refused whole, with the worksheet's message, never cut unseen.
function keyOverruns(input, data) {
  const length = (text) => Array.from(text).length;
  const from = input.selectionStart ?? input.value.length;
  const to = input.selectionEnd ?? input.value.length;
  return core.keyOverrunsEntry(length(input.value), length(input.value.slice(from, to)), length(data));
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
    if (!(input instanceof HTMLInputElement) || !event.inputType.startsWith('insert')) return;
    const data = event.data ?? (event.dataTransfer ? event.dataTransfer.getData('text/plain') : null);
    if (data === null || data === undefined) return;
    if (event.inputType === 'insertText') {
      if (keyOverruns(input, data)) { event.preventDefault(); refuse(input, texts.overLongEntry); }
      return;
    }
    event.preventDefault();
    pasteIntoCell(input, data);
  };
  // A click into a cell not yet being edited selects its text, as Tab does,
  // so that typing replaces it, as in a spreadsheet; the next click places
  // the caret.
  table.onmousedown = (event) => {
    const input = event.target;
    if (!(input instanceof HTMLInputElement) || input.readOnly || editing.has(input)) return;
    event.preventDefault();
    enter(input);
    editing.add(input);
  };
  table.onfocusin = (event) => editing.delete(event.target);
  table.oninput = (event) => editing.add(event.target);
  showSection('matrix');
  // The first cell to type in takes the focus with its text selected.
  const first = cells.find((cell) => cell.c !== cell.r);
  if (first) enter(first.input); else $('matrix-continue').focus();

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
            enter(input);
            return;
          }
          if (verdict.verdict === 'ask') {
            if (await showMessage(verdict.message, true) !== 'yes') { enter(input); return; }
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
