// The page: a front end over the core compiled to WebAssembly (TarnwickModule).
// Every rule, message and number comes from the core; this file places
// them on the page, in the worksheet's order.
(function () {
  'use strict';
  const $ = (id) => document.getElementById(id);
  const STORAGE_KEY = 'tarnwick.savedInputs';

  let core = null;
  let texts = null;
  const sheet = {
    rows: 4,
    cells: [], // [row][0..3]: name, mean, SD, score
    correlations: null, // (kMaxDim) x (kMaxDim), [i][j] from 0
    correlationsKnown: false, // the matrix dialog starts from them
    imported: null, // values imported or restored at full precision (the core keeps those that stand)
  };
  const viewer = { lines: [], figures: [] }; // figures: {afterLine, svg}

  // ---- Messages ------------------------------------------------------------------

  let messageQueue = Promise.resolve();

  // Shows a message of the core ({type, text}) in the page's dialog and
  // resolves to 'ok', 'yes' or 'no' once it is closed. Messages wait their turn.
  function showMessage(message, yesNo = false) {
    const shown = messageQueue.then(() => new Promise((resolve) => {
      const dialog = $('message-dialog');
      $('message-title').textContent = message.type;
      $('message-text').textContent = message.text.replace(/\r\n?/g, '\n');
      $('message-ok').hidden = yesNo;
      $('message-yes').hidden = !yesNo;
      $('message-no').hidden = !yesNo;
      const buttons = yesNo ? [$('message-yes'), $('message-no')] : [$('message-ok')];
      const answers = yesNo ? ['yes', 'no'] : ['ok'];
      let answer = yesNo ? 'no' : 'ok';
      const clicks = buttons.map((button, k) => {
        const click = () => { answer = answers[k]; dialog.close(); };
        button.addEventListener('click', click);
        return click;
      });
      const keys = (event) => {
        if (!yesNo || event.altKey || event.ctrlKey || event.metaKey) return;
        const key = event.key.toLowerCase();
        if (key === 'y' || key === 'n') { event.preventDefault(); answer = key === 'y' ? 'yes' : 'no'; dialog.close(); }
      };
      dialog.addEventListener('keydown', keys);
      dialog.addEventListener('close', () => {
        buttons.forEach((button, k) => button.removeEventListener('click', clicks[k]));
        dialog.removeEventListener('keydown', keys);
        resolve(answer);
      }, { once: true });
      dialog.showModal();
      buttons[0].focus();
    }));
    messageQueue = shown.catch(() => {});
    return shown;
  }

  async function showMessages(messages) {
    for (const message of messages) await showMessage(message);
  }

  // A per-key rule's message, beside its field, without taking the focus. It
  // stays until a key is typed in another field: cleared as the focus left,
  // it would move the buttons under a pointer already pressing one, and the
  // click would be lost.
  const noteOwners = new Map();
  // The grid's note names the cell it is about.
  function note(element, message, owner = null) {
    let text = message ? message.text.replace(/\r\n?/g, ' ').replace(/\s+/g, ' ') : '';
    if (text && owner && owner.dataset.column !== undefined) text = `${owner.getAttribute('aria-label')}: ${text}`;
    element.textContent = text;
    noteOwners.set(element, message ? owner : null);
  }

  function clearNotesOfOtherFields(input) {
    for (const [element, owner] of noteOwners) if (owner !== null && owner !== input) note(element, null);
  }

  // ---- The worksheet -------------------------------------------------------------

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

  function gridInput(row, column) {
    return $('grid-body').querySelector(`input[data-row="${row}"][data-column="${column}"]`);
  }

  function readGridIntoSheet() {
    for (let r = 0; r < sheet.rows; ++r)
      for (let c = 1; c <= 4; ++c) {
        const input = gridInput(r, c);
        if (input) sheet.cells[r][c - 1] = input.value;
      }
  }

  function buildGrid(rows) {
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
  }

  function selectedIndex(name) {
    return Number(document.querySelector(`input[name="${name}"]:checked`).value);
  }

  // The worksheet as the core reads it.
  function worksheetObject() {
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
    };
  }

  function applyWorksheet(record) {
    $('field1').value = record.fields[0];
    $('field2').value = record.fields[1];
    resetKeptRows();
    record.grid.forEach((row, r) => { sheet.cells[r] = row.slice(); });
    sheet.rows = 0;
    buildGrid(record.grid.length);
    sheet.correlations = identity();
    record.correlations.forEach((row, i) => row.forEach((v, j) => { sheet.correlations[i][j] = v; }));
    // Values known more precisely than shown: each cell shows what fits, and
    // the value stands while the cell is left so.
    const cells = record.exactCells.map(([row, column, value]) => [row, column, core.importedCellText(value), value]);
    for (const [row, column, text] of cells) {
      gridInput(row, column).value = text;
      sheet.cells[row][column - 1] = text;
    }
    sheet.imported = { cells, source: record.controlsSource, correlations: sheet.correlations.map((r) => r.slice()) };
  }

  // The focus rule of a shown worksheet: the number of covariates when it
  // is empty, else the sample size.
  function focusWorksheet() {
    (($('field1').value === '') ? $('field1') : $('field2')).focus();
  }

  function showSection(id) {
    for (const s of ['worksheet', 'matrix', 'results', 'method']) $(s).hidden = s !== id;
  }

  // The method document, one link away from the worksheet and the results;
  // Back returns to the view it was opened from.
  function showMethod(event) {
    event.preventDefault();
    const link = event.currentTarget;
    const from = ['worksheet', 'results'].find((s) => !$(s).hidden);
    showSection('method');
    $('method-heading').tabIndex = -1;
    $('method-heading').focus();
    $('method-return').onclick = () => {
      showSection(from);
      link.focus();
    };
  }

  function showWorksheet() {
    showSection('worksheet');
    focusWorksheet();
  }

  // ---- Typing rules ------------------------------------------------------------

  // What typing `data` in place of the selection would leave, with the
  // characters the numeric rule refuses left out.
  function filteredInsertion(data) {
    return core.keepNumericText(Array.from(data, (ch) => ch.codePointAt(0)));
  }

  function noteFor(input) {
    if (input === $('field1')) return $('note1');
    if (input === $('field2')) return $('note2');
    return $('grid-note');
  }

  function isNumeric(input) {
    return input === $('field2') || (input.dataset.column !== undefined && Number(input.dataset.column) >= 2);
  }

  // The text each field held before the edit under way: an edit that no
  // rule saw coming and that brings a refused character is undone whole.
  const textBeforeEdit = new WeakMap();

  function onBeforeInput(event) {
    const input = event.target;
    clearNotesOfOtherFields(input);
    if (!(input instanceof HTMLInputElement)) return;
    textBeforeEdit.set(input, input.value);
    if (!isNumeric(input) || !event.inputType.startsWith('insert')) return;
    const data = event.data ?? (event.dataTransfer ? event.dataTransfer.getData('text/plain') : null);
    if (data === null || data === undefined) return;
    // A typed key is one character: refused, it is dropped with a note.
    if (event.inputType === 'insertText' && Array.from(data).length === 1) {
      const { kept, refused } = filteredInsertion(data);
      if (!refused && kept === data) return;
      event.preventDefault();
      if (kept) {
        input.setRangeText(kept, input.selectionStart, input.selectionEnd, 'end');
        input.dispatchEvent(new Event('input', { bubbles: true }));
      }
      if (refused) note(noteFor(input), texts.refusedKey, input);
      return;
    }
    // A drop, a replacement or a paste the paste event did not see.
    event.preventDefault();
    insertPasted(input, data);
  }

  // A paste into a number goes in by the core's rule; so does a block of
  // cells pasted into a name.
  function onPaste(event) {
    const input = event.target;
    if (!(input instanceof HTMLInputElement) || !event.clipboardData) return;
    const text = event.clipboardData.getData('text/plain');
    const block = input.dataset.column === '1' && /[\t\r\n]/.test(text);
    if (!isNumeric(input) && !block) return;
    event.preventDefault();
    clearNotesOfOtherFields(input);
    insertPasted(input, text);
  }

  function pastePlace(input) {
    readGridIntoSheet();
    const inGrid = input.dataset.column !== undefined;
    return {
      inGrid,
      row: inGrid ? Number(input.dataset.row) : 0,
      column: inGrid ? Number(input.dataset.column) : 0,
      gridRows: sheet.rows,
      text: input.value,
      from: input.selectionStart ?? input.value.length,
      to: input.selectionEnd ?? input.value.length,
      names: sheet.cells.slice(0, sheet.rows).map((row) => row[0]),
    };
  }

  function insertPasted(input, text) {
    const outcome = core.paste(text, pastePlace(input));
    if (outcome.refusal) { note(noteFor(input), outcome.refusal, input); return; }
    // One value goes in at the caret; a block's cells are each replaced.
    const single = outcome.cells.length === 1;
    for (const cell of outcome.cells) {
      (single ? input : gridInput(cell.row, cell.column)).value = cell.text;
      if (cell.column === 1) nameCells(cell.row, single ? input.value : cell.text);
    }
    if (single) input.setSelectionRange(outcome.caret, outcome.caret);
    readGridIntoSheet();
    note(noteFor(input), outcome.warning, input);
  }

  function onInput(event) {
    const input = event.target;
    if (!(input instanceof HTMLInputElement) || input.type !== 'text') return;
    if (input === $('field1')) { covariatesTyped(); return; }
    const noteElement = noteFor(input);
    if (input.dataset.column === '1') {
      nameCells(Number(input.dataset.row), input.value);
      // A name is never cut; from six characters on it is told so.
      if (input.value.length >= texts.maxEntryLength) note(noteElement, texts.overLongEntry, input);
      return;
    }
    if (!isNumeric(input)) return;
    // An edit no rule saw coming: one that brings a refused character is
    // undone whole, never kept with the character dropped.
    const { refused } = filteredInsertion(input.value);
    if (refused) {
      input.value = textBeforeEdit.get(input) ?? '';
      note(noteElement, texts.refusedKey, input);
      return;
    }
    // A typed key beyond the length limit is cut, as the desktop's release does.
    if (input.value.length > texts.maxEntryLength) {
      const caret = Math.min(input.selectionStart ?? texts.maxEntryLength, texts.maxEntryLength);
      input.value = input.value.slice(0, texts.maxEntryLength);
      input.setSelectionRange(caret, caret);
      note(noteElement, texts.overLongEntry, input);
    }
  }

  // A row's cells are named by its variable: "Mean of recall".
  function nameCells(row, name) {
    for (let c = 1; c <= 4; ++c) {
      const input = gridInput(row, c);
      if (input) input.setAttribute('aria-label', core.cellName(row, c, name));
    }
  }

  function covariatesTyped() {
    const field = $('field1');
    const verdict = core.covariateCountTyped(field.value);
    if (verdict.replaceText !== undefined) field.value = verdict.replaceText;
    if (verdict.gridRows !== null) buildGrid(verdict.gridRows);
    note($('note1'), verdict.messages.length ? verdict.messages[verdict.messages.length - 1] : null, field);
  }

  // ---- Continue: validation, the matrix, the run -------------------------------

  let busy = false;

  async function continueClicked() {
    if (busy) return;
    busy = true;
    try {
      let worksheet = worksheetObject();
      let valid = core.validate(worksheet);
      if (valid.passed && sheet.rows !== valid.m + 2) {
        // A number of covariates the grid did not follow (typed as 3.0, say).
        buildGrid(valid.m + 2);
        worksheet = worksheetObject();
        valid = core.validate(worksheet);
      }
      if (!valid.passed) {
        await showMessages(valid.messages);
        focusFailed(valid);
        return;
      }
      // A matrix the run refuses as not positive definite sends the user
      // back to it, as typed: the fault is there.
      for (;;) {
        const matrix = await matrixDialog(valid.m + 2, worksheet.grid.map((row) => row[0]));
        if (!matrix) { showWorksheet(); return; }
        for (let i = 0; i < valid.m + 2; ++i)
          for (let j = 0; j < valid.m + 2; ++j) sheet.correlations[i][j] = matrix[i][j];
        // The next matrix of this session opens on this one, not the identity.
        sheet.correlationsKnown = true;
        if (!await rememberInputs()) { showWorksheet(); return; }
        showSection('worksheet');
        if (await analyse(valid.m, valid.N) !== 'notPositiveDefinite') return;
      }
    } finally {
      busy = false;
    }
  }

  function focusFailed(valid) {
    showSection('worksheet');
    if (valid.focus === 'field1') $('field1').focus();
    else if (valid.focus === 'field2') $('field2').focus();
    else if (valid.focus === 'grid') {
      const input = gridInput(valid.row, valid.column);
      if (input) input.focus();
    }
  }

  // The matrix dialog for n variables named `names`: resolves to the
  // accepted n x n matrix, or null for Return to Worksheet.
  function matrixDialog(n, names) {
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

  // ---- The run, in a worker --------------------------------------------------------

  let worker = null;

  function workerMain() {
    let module = null;
    const ready = TarnwickModule().then((m) => { module = m; });
    self.onmessage = async (event) => {
      await ready;
      const { worksheet, m, N, trials, earlier } = event.data;
      let shown = -1;
      const outcome = module.analyse(worksheet, m, N, trials, earlier, (done, total) => {
        const step = Math.floor((100 * done) / total);
        if (step !== shown) { shown = step; self.postMessage({ progress: done / total }); }
        return true;
      });
      self.postMessage({ outcome });
    };
  }

  function startWorker() {
    const source = $('tarnwick-core').textContent + `\n(${workerMain.toString()})();\n`;
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    worker = new Worker(url);
    URL.revokeObjectURL(url);
  }

  function runInWorker(job) {
    if (!worker) startWorker();
    const dialog = $('progress-dialog');
    const bar = $('progress-bar');
    bar.value = 0;
    return new Promise((resolve) => {
      let detach = () => {};
      const finish = (outcome) => {
        if (worker) { worker.onmessage = null; worker.onerror = null; }
        $('progress-cancel').onclick = null;
        detach();
        dialog.close();
        resolve(outcome);
      };
      worker.onmessage = (event) => {
        if (event.data.progress !== undefined) bar.value = event.data.progress;
        else finish(event.data.outcome);
      };
      // A run that died (out of memory, say) is said so, and the next run
      // starts a fresh worker.
      worker.onerror = (event) => {
        event.preventDefault();
        worker.terminate();
        worker = null;
        const detail = event.message ? ` (${event.message})` : '';
        finish({ messages: [{ type: texts.runFailed.type, text: texts.runFailed.text + detail }] });
        startWorker();
      };
      // The worker is busy with the run and hears nothing until it ends:
      // Cancel stops it, and the next run starts a fresh one. Escape is
      // Cancel, once; the browser's own close of the dialog is not.
      let cancelled = false;
      const cancel = () => {
        if (cancelled) return;
        cancelled = true;
        worker.terminate();
        worker = null;
        finish(null);
        startWorker();
      };
      const escape = (event) => {
        if (event.key !== 'Escape') return;
        event.preventDefault();
        cancel();
      };
      const closeRequest = (event) => { event.preventDefault(); cancel(); };
      detach = () => {
        dialog.removeEventListener('keydown', escape);
        dialog.removeEventListener('cancel', closeRequest);
      };
      $('progress-cancel').onclick = cancel;
      dialog.addEventListener('keydown', escape);
      dialog.addEventListener('cancel', closeRequest);
      dialog.showModal();
      // The dialog itself takes the focus, not Cancel: an Enter meant for
      // the matrix, pressed twice or held, must not stop the run. Tab
      // reaches Cancel.
      dialog.focus();
      worker.postMessage(job);
    });
  }

  // Resolves to the run's refusal: 'none' once the report is shown.
  async function analyse(m, N) {
    const job = { worksheet: worksheetObject(), m, N, trials: texts.analysisTrials, earlier: viewer.lines.length > 0 };
    const outcome = await runInWorker(job);
    if (!outcome || !outcome.lines) {
      if (outcome) await showMessages(outcome.messages);
      if (outcome && outcome.refusal === 'notPositiveDefinite') return outcome.refusal;
      showWorksheet();
      $('field1').focus();
      return outcome ? outcome.refusal : 'cancelled';
    }
    await showMessages(outcome.messages);
    const from = viewer.lines.length;
    viewer.lines.push(...outcome.lines);
    viewer.figures.push({
      afterLine: viewer.lines.length,
      svg: figureSvg(outcome.figure, viewer.figures.length + 1),
      narrowSvg: figureSvg(outcome.figure, viewer.figures.length + 1, 'narrow'),
      time: new Date(),
    });
    showResults(from);
    return 'none';
  }

  // ---- The results ---------------------------------------------------------------

  // The viewer's reports and figures. After a run (`newFrom`, the first line
  // of its report), the new report is announced and takes the focus at its
  // start; else Return to Worksheet has it.
  function showResults(newFrom = null) {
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

  function figureElement(f, number) {
    const figure = document.createElement('figure');
    const caption = document.createElement('figcaption');
    caption.textContent = `Figure of report ${number}. `;
    const svgButton = document.createElement('button');
    svgButton.type = 'button';
    svgButton.textContent = `Save figure ${number} as SVG`;
    svgButton.addEventListener('click', () => download(new Blob([f.svg], { type: 'image/svg+xml' }), downloadName(`figure-${number}`, f.time, 'svg')));
    const pngButton = document.createElement('button');
    pngButton.type = 'button';
    pngButton.textContent = `Save figure ${number} as PNG`;
    pngButton.addEventListener('click', () => savePng(f.svg, downloadName(`figure-${number}`, f.time, 'png')));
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

  // A download's name tells it apart in a downloads folder: what it is, and
  // the local date and time of its analysis (or of saving, for inputs):
  // tarnwick-figure-2-2026-12-17_16-30-05.png.
  function downloadName(what, time, extension) {
    const two = (n) => String(n).padStart(2, '0');
    const date = `${time.getFullYear()}-${two(time.getMonth() + 1)}-${two(time.getDate())}`;
    const clock = `${two(time.getHours())}-${two(time.getMinutes())}-${two(time.getSeconds())}`;
    return `tarnwick-${what}-${date}_${clock}.${extension}`;
  }

  function download(blob, name) {
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  function savePng(svg, name) {
    const image = new Image();
    const size = { width: Number(/width="(\d+)"/.exec(svg)[1]), height: Number(/height="(\d+)"/.exec(svg)[1]) };
    image.onload = () => {
      const canvas = document.createElement('canvas');
      canvas.width = size.width * 2;
      canvas.height = size.height * 2;
      const context = canvas.getContext('2d');
      context.fillStyle = '#fff';
      context.fillRect(0, 0, canvas.width, canvas.height);
      context.drawImage(image, 0, 0, canvas.width, canvas.height);
      canvas.toBlob((blob) => download(blob, name), 'image/png');
    };
    image.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svg);
  }

  function saveOutput() {
    // The viewer's whole text, lines ended by CR LF.
    const text = viewer.lines.map((line) => line + '\r\n').join('');
    const last = viewer.figures.length ? viewer.figures[viewer.figures.length - 1].time : new Date();
    download(new Blob([bytesOf(text)], { type: 'text/plain' }), downloadName('results', last, 'txt'));
  }

  function bytesOf(text) {
    return new TextEncoder().encode(text);
  }

  // What the browser prints: each report in the viewer's font, its figure
  // after it. Built whenever printing starts, by the Print button or the
  // browser's own command.
  function buildPrintView() {
    const view = $('print-view');
    view.textContent = '';
    let from = 0;
    const report = (to) => {
      const block = document.createElement('div');
      block.className = 'printed-report';
      const pre = document.createElement('pre');
      pre.textContent = viewer.lines.slice(from, to).join('\n');
      block.append(pre);
      view.append(block);
      from = to;
      return block;
    };
    viewer.figures.forEach((f) => {
      const figure = document.createElement('figure');
      figure.innerHTML = f.svg;
      report(f.afterLine).append(figure);
    });
    if (from < viewer.lines.length) report(viewer.lines.length);
  }

  function clearResults() {
    viewer.lines = [];
    viewer.figures = [];
    showResults();
  }

  // ---- The figure ----------------------------------------------------------------

  // The figure's two layouts: its panels side by side, and, for a narrow
  // screen, one above the other with text as large as the page's.
  const FIGURE_LAYOUTS = {
    wide: { width: 960, font: 12, titleFont: 13, plotH: 260, panels: [{ x: 60, w: 380 }, { x: 540, w: 380 }] },
    narrow: { width: 340, font: 16, titleFont: 17, plotH: 190, panels: [{ x: 30, w: 290 }, { x: 30, w: 290 }] },
  };

  function escapeXml(text) {
    return String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c]));
  }

  // A text's lines, wrapped at blanks to `columns` characters.
  function wrapText(line, columns) {
    const lines = [];
    let rest = line;
    while (rest.length > columns) {
      const cut = rest.lastIndexOf(' ', columns);
      const at = cut > 0 ? cut : columns;
      lines.push(rest.slice(0, at));
      rest = rest.slice(at).trimStart();
    }
    lines.push(rest);
    return lines;
  }

  // Ticks from `low` to `high`, a round step apart, at most `most` of them.
  function tickValues(low, high, most) {
    const span = high - low;
    let step = Math.pow(10, Math.floor(Math.log10(span / 4)));
    for (const factor of [2, 2.5, 2]) if (span / step > most) step *= factor;
    const ticks = [];
    for (let t = Math.ceil(low / step) * step; t <= high + 1e-12; t += step) ticks.push(Number(t.toPrecision(6)));
    return ticks;
  }

  // The figure of one analysis, drawn from the core's figure data: on the
  // left (or above) the case against the controls' standard normal curve with
  // its tail, on the right (or below) the trials' effect sizes.
  function figureSvg(data, number, layoutName = 'wide') {
    const L = FIGURE_LAYOUTS[layoutName];
    const stacked = layoutName === 'narrow';
    const width = L.width;
    const font = L.font, lineH = Math.round(font * 1.5);
    const columns = (px) => Math.floor(px / (font * 0.62));
    const out = [];
    const text = (x, y, t, attrs = '') => out.push(`<text x="${x.toFixed(1)}" y="${y.toFixed(1)}" ${attrs}>${escapeXml(t)}</text>`);
    const titleId = `fig${number}-${layoutName}-title`;
    out.push(`<svg xmlns="http://www.w3.org/2000/svg" class="figure-${layoutName}" viewBox="0 0 ${width} HEIGHT" width="${width}" height="HEIGHT" role="img" aria-labelledby="${titleId}" font-family="DejaVu Sans, Arial, sans-serif" font-size="${font}">`);
    out.push(`<title id="${titleId}">${escapeXml(data.leftTitle + '; ' + data.rightTitle)}</title>`);
    out.push('');
    const plotH = L.plotH;

    // A panel's frame: its title above the plot; below the axis, the tick
    // labels, the axis's title and the panel's note. Returns its bottom.
    const framePanel = (panel, top, title, axisTitle, note, extraBelow) => {
      const base = top + plotH;
      text(panel.x + panel.w / 2, top - 20, title, `text-anchor="middle" font-weight="bold" font-size="${L.titleFont}"`);
      out.push(`<line x1="${panel.x}" y1="${base}" x2="${panel.x + panel.w}" y2="${base}" stroke="#000"/>`);
      let y = base + font + 6 + extraBelow + lineH;
      text(panel.x + panel.w / 2, y, axisTitle, 'text-anchor="middle" font-style="italic"');
      for (const line of wrapText(note, columns(panel.w))) {
        y += lineH;
        text(panel.x, y, line);
      }
      return y;
    };

    // Left panel: the standard normal density over the core's range, -R..R;
    // an effect size or limit further out is drawn at the axis's end.
    const P0 = L.panels[0];
    const top0 = 50, base0 = top0 + plotH;
    const R = data.leftRange;
    const lx = (v) => P0.x + ((v + R) / (2 * R)) * P0.w;
    const density = (z) => Math.exp(-z * z / 2) / Math.sqrt(2 * Math.PI);
    const ly = (d) => base0 - (d / 0.42) * plotH;
    const clampLeft = (v) => Math.max(-R, Math.min(R, v));
    const z = clampLeft(data.effectSize);
    const tail = [];
    const from = data.caseBelow ? -R : z, to = data.caseBelow ? z : R;
    tail.push(`${lx(from).toFixed(1)},${base0}`);
    for (let k = 0; k <= 100; ++k) { const v = from + (to - from) * k / 100; tail.push(`${lx(v).toFixed(1)},${ly(density(v)).toFixed(1)}`); }
    tail.push(`${lx(to).toFixed(1)},${base0}`);
    out.push(`<polygon points="${tail.join(' ')}" fill="#9ab7d9"/>`);
    const curve = [];
    for (let k = 0; k <= 200; ++k) { const v = -R + (2 * R * k) / 200; curve.push(`${lx(v).toFixed(1)},${ly(density(v)).toFixed(1)}`); }
    out.push(`<polyline points="${curve.join(' ')}" fill="none" stroke="#000" stroke-width="1.5"/>`);
    const leftStep = (R > 6 ? 2 : 1) * (stacked ? 2 : 1);
    for (let t = -Math.floor(R / leftStep) * leftStep; t <= R; t += leftStep) {
      out.push(`<line x1="${lx(t)}" y1="${base0}" x2="${lx(t)}" y2="${base0 + 5}" stroke="#000"/>`);
      text(lx(t), base0 + font + 6, String(t), 'text-anchor="middle"');
    }
    out.push(`<line x1="${lx(z).toFixed(1)}" y1="${top0}" x2="${lx(z).toFixed(1)}" y2="${base0}" stroke="#b00000" stroke-width="2"/>`);
    const markerRight = (lx(z) - P0.x) > P0.w / 2;
    text(lx(z) + (markerRight ? -4 : 4), top0 + font, data.caseMarkerText, `fill="#b00000" text-anchor="${markerRight ? 'end' : 'start'}"`);
    let bracket = 0;
    if (data.hasLower || data.hasUpper) {
      const lo = data.hasLower ? clampLeft(data.effectLower) : -R;
      const hi = data.hasUpper ? clampLeft(data.effectUpper) : R;
      bracket = 14;
      const y = base0 + font + 6 + bracket;
      out.push(`<line x1="${lx(lo).toFixed(1)}" y1="${y}" x2="${lx(hi).toFixed(1)}" y2="${y}" stroke="#b00000" stroke-width="2"/>`);
      // A limit beyond the axis's end runs off it, as an open one does.
      if (data.hasLower && Math.abs(data.effectLower) <= R) out.push(`<line x1="${lx(lo).toFixed(1)}" y1="${y - 5}" x2="${lx(lo).toFixed(1)}" y2="${y + 5}" stroke="#b00000" stroke-width="2"/>`);
      if (data.hasUpper && Math.abs(data.effectUpper) <= R) out.push(`<line x1="${lx(hi).toFixed(1)}" y1="${y - 5}" x2="${lx(hi).toFixed(1)}" y2="${y + 5}" stroke="#b00000" stroke-width="2"/>`);
    }
    const bottom0 = framePanel(P0, top0, data.leftTitle, data.leftAxisTitle, data.percentText, bracket);

    // Right panel: the histogram of the trials, over the core's range, with
    // the effect size and its limits.
    const P1 = L.panels[1];
    const top1 = stacked ? bottom0 + 60 : top0, base1 = top1 + plotH;
    const h = data.histogram;
    const rx = (v) => P1.x + ((v - data.rightLow) / (data.rightHigh - data.rightLow)) * P1.w;
    if (h.counts.length && h.high > h.low) {
      const most = Math.max(...h.counts);
      const binWidth = (h.high - h.low) / h.counts.length;
      const bars = [];
      h.counts.forEach((count, k) => {
        const barH = (count / most) * plotH;
        const x0 = rx(h.low + k * binWidth), x1 = rx(h.low + (k + 1) * binWidth);
        bars.push(`M${x0.toFixed(2)},${base1}v${(-barH).toFixed(2)}H${x1.toFixed(2)}v${barH.toFixed(2)}z`);
      });
      out.push(`<path d="${bars.join('')}" fill="#c9c9c9" stroke="#777" stroke-width="0.3"/>`);
    }
    for (const t of tickValues(data.rightLow, data.rightHigh, stacked ? 4 : 8)) {
      out.push(`<line x1="${rx(t).toFixed(1)}" y1="${base1}" x2="${rx(t).toFixed(1)}" y2="${base1 + 5}" stroke="#000"/>`);
      text(rx(t), base1 + font + 6, String(t), 'text-anchor="middle"');
    }
    const mark = (v, dash) => out.push(`<line x1="${rx(v).toFixed(1)}" y1="${top1}" x2="${rx(v).toFixed(1)}" y2="${base1}" stroke="#b00000" stroke-width="2"${dash ? ' stroke-dasharray="6 4"' : ''}/>`);
    mark(data.effectSize, false);
    if (data.hasLower) mark(data.effectLower, true);
    if (data.hasUpper) mark(data.effectUpper, true);
    const bottom1 = framePanel(P1, top1, data.rightTitle, data.rightAxisTitle, data.effectSizeText, 0);

    // The caption's lines, wrapped at blanks to the figure's width.
    const captionLines = data.caption.flatMap((line) => wrapText(line, columns(width - 40)));
    const captionTop = Math.max(bottom0, bottom1) + 2 * lineH;
    captionLines.forEach((line, k) => text(20, captionTop + lineH * k, line));
    const height = Math.ceil(captionTop + lineH * (captionLines.length - 1) + font);
    out[0] = out[0].replaceAll('HEIGHT', String(height));
    out[2] = `<rect width="${width}" height="${height}" fill="#fff"/>`;
    out.push('</svg>');
    return out.join('');
  }

  // ---- The inputs' file and local storage ------------------------------------------

  function latin1(bytes) {
    let s = '';
    for (let k = 0; k < bytes.length; k += 8192) s += String.fromCharCode.apply(null, bytes.subarray(k, k + 8192));
    return s;
  }

  // What the browser keeps, and where. The control sample (names, N, means,
  // SDs, correlations: published norms) is kept in local storage for the
  // next visit. The case's scores and the notes describe a patient, and any
  // page opened from a file on this computer can read local storage: they are
  // kept for this tab alone (session storage), unless the user chose to keep
  // them on this computer.
  const NOTES_KEY = 'tarnwick.notes';
  const KEEP_CASE_KEY = 'tarnwick.keepCase';

  function keepCaseChosen() { return $('keep-case').checked; }

  function storeKept(storage, bytes, notes) {
    storage.setItem(STORAGE_KEY, latin1(bytes));
    if (notes) storage.setItem(NOTES_KEY, notes); else storage.removeItem(NOTES_KEY);
  }

  function forgetKept(storage) {
    try {
      storage.removeItem(STORAGE_KEY);
      storage.removeItem(NOTES_KEY);
    } catch (e) { /* nothing kept at all */ }
  }

  // Keeps the inputs: the whole worksheet for this tab, and the control
  // sample (or, when chosen, the whole worksheet) for the next visit. False,
  // with the reason shown, when they cannot be written; a browser that keeps
  // nothing is told of once a run, and the older inputs go, so that no stale
  // numbers come back.
  async function rememberInputs() {
    const worksheet = worksheetObject();
    const whole = core.saveInputs(worksheet, false);
    if (!whole.bytes) { await showMessage({ type: 'Error', text: whole.error }); return false; }
    const notes = $('notes').value;
    try {
      storeKept(sessionStorage, whole.bytes, notes);
      if (keepCaseChosen()) storeKept(localStorage, whole.bytes, notes);
      else storeKept(localStorage, core.saveInputs(worksheet, true).bytes, '');
    } catch (e) {
      forgetKept(localStorage);
      forgetKept(sessionStorage);
      await showMessage(texts.inputsNotKept);
    }
    return true;
  }

  // The choice to keep the case on this computer, kept itself; unticked, the
  // case's scores and notes leave local storage at once.
  function keepCaseChanged() {
    try {
      if (keepCaseChosen()) {
        localStorage.setItem(KEEP_CASE_KEY, 'yes');
        const kept = sessionStorage.getItem(STORAGE_KEY);
        if (kept !== null) localStorage.setItem(STORAGE_KEY, kept);
        const notes = sessionStorage.getItem(NOTES_KEY);
        if (notes !== null) localStorage.setItem(NOTES_KEY, notes);
      } else {
        localStorage.removeItem(KEEP_CASE_KEY);
        keepControlSampleOnly();
      }
    } catch (e) { /* a browser that keeps nothing keeps no case either */ }
  }

  // Local storage rewritten with the control sample alone.
  function keepControlSampleOnly() {
    const kept = localStorage.getItem(STORAGE_KEY);
    localStorage.removeItem(NOTES_KEY);
    if (kept === null) return;
    const outcome = core.restoreInputs(bytesOfLatin1(kept), texts.savedInputsName);
    const record = outcome.worksheet;
    const worksheet = {
      fields: record.fields, grid: record.grid, notes: '', prior: 0, limit: 0, correlations: record.correlations,
      imported: null,
    };
    const saved = core.saveInputs(worksheet, true);
    if (saved.bytes) localStorage.setItem(STORAGE_KEY, latin1(saved.bytes));
    else localStorage.removeItem(STORAGE_KEY);
  }

  function bytesOfLatin1(text) {
    const bytes = new Uint8Array(text.length);
    for (let k = 0; k < text.length; ++k) bytes[k] = text.charCodeAt(k);
    return bytes;
  }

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
    if (outcome.error) await showMessage({ type: 'Error', text: outcome.error });
    if (!fromStorage) focusWorksheet();
  }

  async function openInputs() {
    const file = $('open-inputs').files[0];
    if (!file) return;
    await restore(new Uint8Array(await file.arrayBuffer()), file.name, false);
    $('open-inputs').value = '';
  }

  function saveInputs() {
    const saved = core.saveInputs(worksheetObject(), false);
    if (!saved.bytes) { showMessage({ type: 'Error', text: saved.error }); return; }
    download(new Blob([saved.bytes], { type: 'text/plain' }), downloadName('inputs', new Date(), 'txt'));
  }

  // Clear Data empties the worksheet and forgets what the browser keeps, the
  // control sample of the next visit included: it asks first.
  async function clearData() {
    if (await showMessage(texts.clearDataQuestion, true) !== 'yes') { $('clear-data').focus(); return; }
    $('field1').value = '';
    $('field2').value = '';
    $('notes').value = '';
    forgetKept(localStorage);
    forgetKept(sessionStorage);
    sheet.correlations = identity();
    sheet.imported = null;
    resetKeptRows();
    const rows = sheet.rows;
    sheet.rows = 0;
    buildGrid(rows);
    for (const id of ['note1', 'note2', 'grid-note']) note($(id), null);
    $('field1').focus();
  }

  // Alt and a button's underlined letter press it, in the view that is shown,
  // as the desktop's accelerators do; a dialog that is open keeps the keys.
  // The physical key counts, not the character it types: Option with a
  // letter types another character on a Mac ("ç" for C).
  function onAccelerator(event) {
    const letter = /^Key([A-Z])$/.exec(event.code || '');
    if (!event.altKey || event.ctrlKey || event.metaKey || !letter) return;
    if (document.querySelector('dialog[open]')) return;
    const wanted = 'Alt+' + letter[1];
    const view = ['worksheet', 'matrix', 'results'].map($).find((s) => !s.hidden);
    const button = view && [...view.querySelectorAll('button[aria-keyshortcuts]')]
      .find((b) => b.getAttribute('aria-keyshortcuts') === wanted && !b.disabled && !b.hidden);
    if (!button) return;
    event.preventDefault();
    button.focus();
    button.click();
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

  // ---- Start ------------------------------------------------------------------------

  async function start() {
    core = await TarnwickModule();
    texts = core.worksheetTexts();
    document.title = 'Tarnwick';
    $('program-title').textContent = texts.title;
    $('progress-title').textContent = texts.progressCaption;
    $('description').textContent = texts.description;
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
    // This tab's inputs after a reload; else those kept for the next visit.
    let stored = null, notes = null;
    try {
      $('keep-case').checked = localStorage.getItem(KEEP_CASE_KEY) === 'yes';
      stored = sessionStorage.getItem(STORAGE_KEY);
      notes = sessionStorage.getItem(NOTES_KEY);
      if (stored === null) {
        stored = localStorage.getItem(STORAGE_KEY);
        notes = localStorage.getItem(NOTES_KEY);
      }
    } catch (e) { stored = null; }
    if (stored !== null) {
      await restore(bytesOfLatin1(stored), texts.savedInputsName, true);
      if (notes !== null) $('notes').value = notes;
      // Kept by an older page with the case inside: this tab keeps the case,
      // the next visit the control sample alone.
      try {
        if (!keepCaseChosen()) {
          if (sessionStorage.getItem(STORAGE_KEY) === null) storeKept(sessionStorage, bytesOfLatin1(stored), notes);
          keepControlSampleOnly();
        }
      } catch (e) { /* nothing kept */ }
    }

    document.addEventListener('keydown', onAccelerator);
    const ws = $('worksheet');
    ws.addEventListener('beforeinput', onBeforeInput);
    ws.addEventListener('input', onInput);
    ws.addEventListener('paste', onPaste);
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
    $('save-output').addEventListener('click', saveOutput);
    $('print').addEventListener('click', () => window.print());
    window.addEventListener('beforeprint', buildPrintView);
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

  // ---- Import Controls ----------------------------------------------------------------

  async function importControls() {
    const file = $('import-file').files[0];
    $('import-file').value = '';
    if (!file) return;
    // A file too large is refused before it is read into the page.
    const tooLarge = core.scoresFileSizeRefusal(file.size, file.name);
    if (tooLarge) { await showMessage(tooLarge); $('import-controls').focus(); return; }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const opened = core.openControls(bytes, file.name);
    if (opened.message) { await showMessage(opened.message); $('import-controls').focus(); return; }
    const columns = await chooseColumns(opened);
    if (!columns) { $('import-controls').focus(); return; }
    const outcome = core.importControls(worksheetObject(), bytes, file.name, columns, selectedIndex('prior'));
    if (!outcome.worksheet) { await showMessages(outcome.messages); $('import-controls').focus(); return; }
    applyWorksheet(outcome.worksheet);
    sheet.correlationsKnown = true;
    await showMessages(outcome.messages);
    gridInput(0, 4).focus();
  }

  // The column dialog: a choice of column for Y1, Y2 and each covariate,
  // each column offered once. Resolves to {y1, y2, covariates} or null.
  function chooseColumns(opened) {
    const dialog = $('import-dialog');
    $('import-title').textContent = opened.title;
    $('import-intro').textContent = opened.intro;
    const holder = $('import-columns');
    holder.textContent = '';
    const selects = opened.choices.map((choice, k) => {
      const label = document.createElement('label');
      label.textContent = choice.label.replace('&', '');
      const select = document.createElement('select');
      select.id = `import-choice-${k}`;
      if (choice.optional) select.add(new Option(opened.none, ''));
      for (const header of opened.headers) select.add(new Option(header, header));
      select.value = choice.preset;
      label.appendChild(select);
      holder.appendChild(label);
      return select;
    });
    const offerOnce = () => {
      for (const select of selects)
        for (const option of select.options)
          option.disabled = option.value !== '' && selects.some((other) => other !== select && other.value === option.value);
    };
    selects.forEach((select) => select.addEventListener('change', offerOnce));
    offerOnce();
    // Enter on a choice accepts the dialog, as its default button.
    const enter = (event) => {
      if (event.key === 'Enter' && event.target instanceof HTMLSelectElement) { event.preventDefault(); $('import-ok').click(); }
    };
    dialog.addEventListener('keydown', enter);
    return new Promise((resolve) => {
      dialog.addEventListener('close', () => {
        dialog.removeEventListener('keydown', enter);
        if (dialog.returnValue !== 'ok') { resolve(null); return; }
        const values = selects.map((s) => s.value);
        resolve({ y1: values[0], y2: values[1], covariates: values.slice(2).filter((v) => v !== '') });
      }, { once: true });
      dialog.returnValue = '';
      dialog.showModal();
      selects[0].focus();
    });
  }

  start();
})();
