// The page in a second engine: Debian's Firefox ESR, headless, driven over
// WebDriver BiDi by puppeteer-core, opened from file:// with the network cut
// off (a proxy that does not exist). The keyboard route, the per-key rules,
// the refusals and Cancel are where browsers differ most; every test also
// checks that the page asked for nothing but its own file and raised no error.
//
// Environment: TARNWICK_HTML (the page), TARNWICK_CLI (the native tool),
// TARNWICK_FIXTURES_DIR, TARNWICK_EXAMPLES_DIR (by default the source's
// examples/), FIREFOX (the browser, by default firefox-esr).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const url = require('node:url');
const { isDeepStrictEqual } = require('node:util');
const puppeteer = require('puppeteer-core');

const PAGE = url.pathToFileURL(path.resolve(process.env.TARNWICK_HTML)).href;
const CLI = process.env.TARNWICK_CLI;
const FIXTURES = process.env.TARNWICK_FIXTURES_DIR;
const EXAMPLES = process.env.TARNWICK_EXAMPLES_DIR || path.join(__dirname, '..', '..', 'examples');
const FIREFOX = process.env.FIREFOX || '/usr/bin/firefox-esr';

// Long enough for a million trials on a busy machine; no test depends on it.
const RUN_WAIT = 120000;
// How long a test waits for any other state it expects: generous, for a busy
// machine with other suites running.
const WAIT = 30000;

// A private browser for each test: its own profile, so nothing is kept
// between tests, and a proxy that is not there for every request.
async function openPage(t) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: FIREFOX,
    headless: true,
    userDataDir: profile,
    extraPrefsFirefox: {
      'network.proxy.type': 1,
      'network.proxy.http': '127.0.0.1',
      'network.proxy.http_port': 9,
      'network.proxy.ssl': '127.0.0.1',
      'network.proxy.ssl_port': 9,
      'network.proxy.no_proxies_on': '',
    },
  });
  t.after(async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  });
  return visit(browser);
}

// The page in a new tab of `browser`, with page.checkQuiet() to check that
// it asked for nothing but its own file and raised no error.
async function visit(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(PAGE);
  await waitInPage(page, () => document.body.dataset.ready === 'true');
  page.checkQuiet = () => {
    assert.deepStrictEqual(requests.filter((u) => !/^(file|data|blob):/.test(u)), []);
    assert.deepStrictEqual(errors, []);
  };
  return page;
}

// What the page shows, for a failure's message.
const pageState = (page) => page.evaluate(() => {
  const views = ['worksheet', 'matrix', 'results', 'series'].filter((id) => !document.getElementById(id).hidden);
  const dialogs = [...document.querySelectorAll('dialog[open]')].map((d) => `${d.id}: ${d.textContent.trim()}`);
  return `views ${JSON.stringify(views)}, open dialogs ${JSON.stringify(dialogs)}, ` +
    `focus ${document.activeElement && document.activeElement.id}`;
});

// Waits for `condition` to hold in the page; on the deadline, fails saying
// what the page showed.
async function waitInPage(page, condition, timeout = WAIT) {
  try {
    await page.waitForFunction(condition, { timeout, polling: 50 });
  } catch (error) {
    assert.fail(`waited ${timeout} ms for ${condition} in vain (${error.message}); the page: ${await pageState(page)}`);
  }
}

// Waits until `read()` gives `expected`; on the deadline, fails saying what
// it gave last.
async function waitForValue(read, expected, timeout = WAIT) {
  const end = Date.now() + timeout;
  for (;;) {
    const seen = await read();
    if (isDeepStrictEqual(seen, expected)) return;
    if (Date.now() > end) assert.fail(`waited ${timeout} ms for ${JSON.stringify(expected)}, last saw ${JSON.stringify(seen)}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Reloads the page as F5 does. The browser's leave-page question, when
// `answer` expects it, is answered 'leave' (the page reloads) or 'stay' (it
// is kept); with no answer, the page must reload unasked.
async function reloadPage(page, answer = null) {
  const asked = [];
  const onDialog = (dialog) => {
    asked.push(dialog.type());
    if (answer === 'stay') dialog.dismiss(); else dialog.accept();
  };
  page.on('dialog', onDialog);
  try {
    if (answer === 'stay') {
      await page.evaluate(() => { window.reloading = true; setTimeout(() => location.reload()); });
      await waitForValue(() => asked, ['beforeunload']);
      assert.strictEqual(await page.evaluate(() => window.reloading), true);
    } else {
      await page.reload();
      await waitInPage(page, () => document.body.dataset.ready === 'true');
      assert.deepStrictEqual(asked, answer === 'leave' ? ['beforeunload'] : []);
    }
  } finally {
    page.off('dialog', onDialog);
  }
}

// The page opened again in a new tab, the one before closed: what the
// browser kept for the next visit.
async function nextVisit(page) {
  page.checkQuiet();
  const next = await visit(page.browser());
  await page.close();
  return next;
}

const activeId = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);
const value = (page, id) => page.$eval(`#${id}`, (e) => e.value);
const text = (page, id) => page.$eval(`#${id}`, (e) => e.textContent);
const visible = (page, id) => page.$eval(`#${id}`, (e) => !e.closest('[hidden]'));

// Keys as typed: a string is typed character by character, a name is pressed.
async function keys(page, ...sequence) {
  for (const k of sequence) {
    if (k.length === 1 || !/^[A-Z]/.test(k)) await page.keyboard.type(k);
    else await page.keyboard.press(k);
  }
}

async function alt(page, key) {
  await page.keyboard.down('Alt');
  await page.keyboard.press(key);
  await page.keyboard.up('Alt');
}

// The fixture's report (NAME.PRIOR.LIMIT.report.txt) with the program's own
// reference lines for NAME.txt, which the fixtures hold as placeholders.
function fixtureReport(name) {
  const [inputs, prior] = name.split('.');
  const tool = spawnSync(CLI, ['--prior', prior, path.join(FIXTURES, `${inputs}.txt`)], { encoding: 'utf8' });
  assert.strictEqual(tool.status, 0, tool.stderr);
  const lines = fs.readFileSync(path.join(FIXTURES, name), 'utf8').replace(/\r?\n$/, '').split(/\r?\n/);
  lines.splice(4, 3, ...tool.stdout.split('\n').slice(4, 7));
  return lines;
}

// The tool's report of a saved-inputs file of the fixtures, with `options`.
function toolReport(inputs, ...options) {
  const tool = spawnSync(CLI, [...options, path.join(FIXTURES, inputs)], { encoding: 'utf8' });
  assert.strictEqual(tool.status, 0, tool.stderr);
  return tool.stdout.replace(/\n$/, '').split('\n');
}

// The box of each task's test and the two tasks' boxes of a high score impaired, ticked or not.
const taskChoices = (page) => page.evaluate(() =>
  ['dissociation', 'high-is-impaired-1', 'high-is-impaired-2'].map((id) => document.getElementById(id).checked));

async function typeWorkedExample(page) {
  await keys(page, '1', 'Tab', '20', 'Tab',
    'Tab', '100', 'Tab', '15', 'Tab', '85', 'Tab',
    'Tab', '50', 'Tab', '10', 'Tab', '55', 'Tab',
    'Tab', '30', 'Tab', '5', 'Tab', '28');
}

test('the worked example typed by keyboard gives the fixture\'s report', async (t) => {
  const page = await openPage(t);
  await waitForValue(() => activeId(page), 'field1');
  // Each task's test is asked for by the keyboard: Tab from the limit's choice, then Space.
  assert.deepStrictEqual(await taskChoices(page), [false, false, false]);
  await page.click('input[name=limit][value="0"]');
  await keys(page, 'Tab');
  await waitForValue(() => activeId(page), 'dissociation');
  await keys(page, ' ');
  await waitForValue(() => taskChoices(page), [true, false, false]);
  await page.click('#field1');
  await typeWorkedExample(page);
  await waitForValue(async () => (await page.$$('#grid-body tr')).length, 3);
  await alt(page, 'c');
  await waitInPage(page, () => !document.getElementById('matrix').hidden);
  await waitForValue(() => activeId(page), 'mat1x2');
  const headers = await page.$$eval('#matrix-table th', (ths) => ths.map((th) => th.textContent));
  assert.deepStrictEqual(headers, ['1 Y1', '2 Y2', '3 Cov 1', '1 Y1', '2 Y2', '3 Cov 1']);
  // Enter twice on a matrix left at 0.000: the question about the default
  // value takes no key pressed before it was shown; Tab reaches Yes, then No.
  await keys(page, 'Enter', 'Enter');
  await waitInPage(page, () => document.getElementById('message-dialog').open);
  assert.strictEqual(await text(page, 'message-text'), 'Do you want continue with cell (2,1) set to the default value of \'0.000\'?');
  await waitForValue(() => activeId(page), 'message-dialog');
  await keys(page, 'Tab', 'Tab');
  await waitForValue(() => activeId(page), 'message-no');
  await keys(page, ' ');
  await waitInPage(page, () => !document.getElementById('message-dialog').open);
  await waitForValue(() => activeId(page), 'mat1x2');
  // A click into a cell showing 0.000 selects its text, whether it had the
  // focus or not: typing replaces it.
  await page.click('#mat1x2');
  await keys(page, '0.6');
  await page.click('#mat1x3');
  await keys(page, '0.4', 'Tab', '0.3', 'Enter');
  await waitInPage(page, () => !document.getElementById('results').hidden, RUN_WAIT);
  // The report of today, then each task's test and the verdict: the tool's, line for line.
  const report = (await text(page, 'report')).split('\n');
  const today = fixtureReport('example1.calibrated.two.report.txt');
  assert.deepStrictEqual(report.slice(0, today.length), today);
  assert.deepStrictEqual(report, toolReport('example1.txt', '--dissociation'));
  await waitForValue(() => activeId(page), 'report-latest');
  assert.strictEqual(await text(page, 'results-status'), 'Report 1 is ready.');

  // A high score on Y2 impaired, chosen by the box named by the task, is kept after a reload.
  await alt(page, 'r');
  await waitInPage(page, () => !document.getElementById('worksheet').hidden);
  assert.strictEqual(await text(page, 'high-is-impaired-2-name'), 'Y2');
  await page.click('#high-is-impaired-2');
  await reloadPage(page, 'leave');
  assert.deepStrictEqual(await taskChoices(page), [true, false, true]);
  await alt(page, 'c');
  await waitInPage(page, () => !document.getElementById('matrix').hidden);
  await waitForValue(() => value(page, 'mat1x2'), '0.600');
  await keys(page, 'Enter');
  await waitInPage(page, () => !document.getElementById('results').hidden, RUN_WAIT);
  assert.deepStrictEqual((await text(page, 'report')).split('\n'),
    toolReport('example1.txt', '--dissociation', '--high-is-impaired', '2'));
  page.checkQuiet();
});

test('per-key rules keep every key typed fast; a refusal shows its message and focuses the field', async (t) => {
  const page = await openPage(t);
  await keys(page, 'Tab', '2a0,51234');
  await waitForValue(() => value(page, 'field2'), '20.512');
  await waitForValue(() => text(page, 'note2'), 'Maximum length of input is 6 characters.');
  await waitForValue(() => activeId(page), 'field2');
  await page.click('#cell-1-3');
  await keys(page, '1x2;-');
  await waitForValue(() => value(page, 'cell-1-3'), '12-');
  await waitForValue(() => text(page, 'grid-note'), 'SD of Y2: INPUT ERROR Enter numeric data only.');
  await waitForValue(() => activeId(page), 'cell-1-3');
  // A name of six characters, then Tab: nothing is said, and the next keys
  // reach the mean; a key that lengthens it further is told, and kept.
  await page.click('#cell-2-1');
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.type('Naming');
  await keys(page, 'Tab', '50');
  await waitForValue(() => Promise.all([value(page, 'cell-2-1'), value(page, 'cell-2-2')]), ['Naming', '50']);
  assert.strictEqual(await text(page, 'grid-note'), '');
  await page.click('#cell-2-1');
  await keys(page, 'End', 's');
  await waitForValue(() => value(page, 'cell-2-1'), 'Namings');
  await waitForValue(() => text(page, 'grid-note'), 'Name of Namings: Maximum length of input is 6 characters.');

  // The number of covariates is still empty: Continue refuses it.
  await page.click('#continue');
  await waitInPage(page, () => document.getElementById('message-dialog').open);
  await waitForValue(() => text(page, 'message-title'), 'Warning');
  assert.strictEqual(await text(page, 'message-text'),
    'INPUT ERROR\n\n(  Number of covariates :   )\n\nData have not been entered in this field.');
  await waitForValue(() => activeId(page), 'message-ok');
  await keys(page, 'Enter');
  await waitInPage(page, () => !document.getElementById('message-dialog').open);
  await waitForValue(() => activeId(page), 'field1');
  page.checkQuiet();
});

test('Enter twice in the matrix keeps the run; Escape twice in the progress cancels it once', async (t) => {
  const page = await openPage(t);
  await typeWorkedExample(page);
  await page.click('#continue');
  await page.waitForFunction(() => !document.getElementById('matrix').hidden);
  await keys(page, '0.6', 'Tab', '0.4', 'Tab', '0.3', 'Enter', 'Enter');
  await page.waitForFunction(() => !document.getElementById('results').hidden, { timeout: RUN_WAIT });
  assert.deepStrictEqual((await text(page, 'report')).split('\n'), fixtureReport('example1.calibrated.two.report.txt'));

  // The matrix of this session comes back, not the identity.
  await alt(page, 'r');
  await page.waitForFunction(() => !document.getElementById('worksheet').hidden);
  await alt(page, 'c');
  await page.waitForFunction(() => !document.getElementById('matrix').hidden);
  await waitForValue(() => value(page, 'mat1x2'), '0.600');
  // A key that would make the entry longer than six characters is refused, with the message.
  await page.click('#mat2x3');
  await keys(page, '-0.3219');
  await waitInPage(page, () => document.getElementById('message-dialog').open);
  assert.strictEqual(await text(page, 'message-text'), 'Maximum length of input is 6 characters.');
  await keys(page, 'Enter');
  await waitInPage(page, () => !document.getElementById('message-dialog').open);
  await waitForValue(() => activeId(page), 'mat2x3');
  assert.deepStrictEqual(await page.$eval('#mat2x3', (e) => [e.value, e.selectionStart, e.selectionEnd]), ['-0.321', 6, 6]);
  await keys(page, 'Enter');
  await page.waitForFunction(() => document.getElementById('progress-dialog').open);
  await waitForValue(() => activeId(page), 'progress-dialog');
  await keys(page, 'Escape', 'Escape');
  await page.waitForFunction(() => !document.getElementById('progress-dialog').open &&
    !document.getElementById('worksheet').hidden);
  await waitForValue(() => activeId(page), 'field1');
  // The worksheet, where the run was started, says it was stopped.
  assert.strictEqual(await text(page, 'run-status'), 'The analysis was stopped.');

  // Tab reaches Cancel, and Enter there presses it.
  await alt(page, 'c');
  await page.waitForFunction(() => !document.getElementById('matrix').hidden);
  await keys(page, 'Enter');
  await page.waitForFunction(() => document.getElementById('progress-dialog').open);
  await keys(page, 'Tab');
  await waitForValue(() => activeId(page), 'progress-cancel');
  await keys(page, 'Enter');
  await page.waitForFunction(() => !document.getElementById('progress-dialog').open &&
    !document.getElementById('worksheet').hidden);

  // A run after them completes; the cancelled ones left no report.
  await alt(page, 'c');
  await page.waitForFunction(() => !document.getElementById('matrix').hidden);
  await page.click('#matrix-continue');
  await page.waitForFunction(() => document.querySelectorAll('#figures figure').length === 2, { timeout: RUN_WAIT });
  page.checkQuiet();
});

// A paste as a user makes it: the text copied with Ctrl+C from a scratch
// box (as from a spreadsheet), then Ctrl+V in the field at its end.
async function paste(page, id, pasted) {
  await page.evaluate((pasted) => {
    const box = document.createElement('textarea');
    box.id = 'scratch';
    box.value = pasted;
    document.body.appendChild(box);
    box.focus();
    box.select();
  }, pasted);
  await page.keyboard.down('Control');
  await page.keyboard.press('c');
  await page.keyboard.up('Control');
  await page.evaluate(() => document.getElementById('scratch').remove());
  await page.click(`#${id}`);
  await page.keyboard.press('End');
  await page.keyboard.down('Control');
  await page.keyboard.press('v');
  await page.keyboard.up('Control');
}

test('a pasted block fills the grid; a refused paste changes nothing and says why', async (t) => {
  const page = await openPage(t);
  await keys(page, '1');
  await paste(page, 'cell-0-2', '100\t15\t85\r\n50\t10\t\u22125\r\n');
  const grid = () => page.$$eval('#grid-body input', (inputs) => inputs.map((i) => i.value));
  await waitForValue(grid, ['Y1', '100', '15', '85', 'Y2', '50', '10', '-5', 'Cov 1', '', '', '']);
  await paste(page, 'cell-2-4', '1e3');
  await waitForValue(() => text(page, 'grid-note'), 'Score of Cov 1: INPUT ERROR Enter numeric data only. The pasted ' +
    'text "1e3" holds a character that is not a digit, a minus or a decimal point. Nothing was pasted.');
  await paste(page, 'cell-1-3', '1\n2\n3');
  await waitForValue(async () => /^SD of Y2: The pasted block of 3 rows and 1 column does not fit/.test(
    await text(page, 'grid-note')), true);
  await waitForValue(grid, ['Y1', '100', '15', '85', 'Y2', '50', '10', '-5', 'Cov 1', '', '', '']);
  await waitForValue(() => activeId(page), 'cell-1-3');
  page.checkQuiet();
});

test('the case\'s scores are kept for the tab alone; the control sample for the next visit', async (t) => {
  let page = await openPage(t);
  await typeWorkedExample(page);
  await page.click('#notes');
  await keys(page, 'seen on ward 3');
  // What is typed is kept as it is typed: a reload before any run keeps it.
  const grid = () => page.$$eval('#grid-body input', (inputs) => inputs.map((i) => i.value));
  const typed = ['Y1', '100', '15', '85', 'Y2', '50', '10', '55', 'Cov 1', '30', '5', '28'];
  await reloadPage(page);
  await waitForValue(grid, typed);
  assert.deepStrictEqual(await Promise.all(['field1', 'field2', 'notes'].map((id) => value(page, id))),
    ['1', '20', 'seen on ward 3']);
  await page.click('#continue');
  await waitInPage(page, () => !document.getElementById('matrix').hidden);
  // A correlation of four decimals is shown, used and kept as typed.
  await keys(page, '0.6', 'Tab', '0.4567', 'Tab', '0.3', 'Enter');
  await page.waitForFunction(() => !document.getElementById('results').hidden, { timeout: RUN_WAIT });
  assert.ok((await text(page, 'report')).split('\n').includes('   1.00000   0.60000   0.45670   '));
  // Another page, from another folder of this computer.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-other-'));
  const other = path.join(folder, 'other.html');
  fs.writeFileSync(other, '<!DOCTYPE html><title>other</title>');
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const reader = await page.browser().newPage();
  await reader.goto(url.pathToFileURL(other).href);
  const kept = await reader.evaluate(() => ({ ...localStorage }));
  await reader.close();
  if (kept['tarnwick.worksheet'] !== undefined) {
    const sample = JSON.parse(kept['tarnwick.worksheet']);
    assert.deepStrictEqual(sample.fields, ['1', '20']);
    assert.deepStrictEqual(sample.grid, [['Y1', '100', '15', ''], ['Y2', '50', '10', ''], ['Cov 1', '30', '5', '']]);
    assert.strictEqual(sample.notes, '');
  }
  // This tab keeps the case across a reload, after the browser asked (the report is not saved).
  await reloadPage(page, 'leave');
  await waitForValue(() => value(page, 'cell-0-4'), '85');
  assert.strictEqual(await value(page, 'notes'), 'seen on ward 3');
  // The next visit after that reload: the control sample, its correlations too.
  page = await nextVisit(page);
  await waitForValue(grid, typed.map((v, k) => (k % 4 === 3 ? '' : v)));
  assert.strictEqual(await value(page, 'notes'), '');
  await keepDownloads(page);
  const saved = (await download(page, 'save-inputs')).text.split('\r\n');
  assert.deepStrictEqual(saved.slice(14, 20), ['1.000', '0.600', '1.000', '0.4567', '0.300', '1.000']);
  for (const [row, score] of ['85', '55', '28'].entries()) {
    await page.click(`#cell-${row}-4`);
    await keys(page, score);
  }
  await alt(page, 'c');
  await waitInPage(page, () => !document.getElementById('matrix').hidden);
  await waitForValue(() => Promise.all(['mat1x2', 'mat1x3', 'mat2x3'].map((id) => value(page, id))), ['0.600', '0.4567', '0.300']);
  page.checkQuiet();
});

// Case Series: the worksheet's control sample imported from the examples'
// controls, and a table of cases run against it in the page's workers,
// held to the tool's series on the same files.

// The tool's series against the examples' controls with the worksheet's
// variables; `cwd` is where the file names it writes are relative to.
function toolSeries(args, cwd = EXAMPLES) {
  const controls = cwd === EXAMPLES ? 'controls.csv' : path.join(EXAMPLES, 'controls.csv');
  return spawnSync(CLI, ['--controls', controls, '--y1', 'recall', '--y2', 'naming', '--covariate', 'age', ...args],
    { cwd, encoding: 'utf8' });
}

// A CSV text as rows of cells, quotes undone, each number a number.
function csvCells(csv) {
  const rows = [];
  let row = [];
  let cell = '';
  let quoted = false;
  const endCell = () => {
    row.push(cell !== '' && !Number.isNaN(Number(cell)) ? Number(cell) : cell);
    cell = '';
  };
  for (let i = 0; i < csv.length; ++i) {
    const c = csv[i];
    if (quoted && c === '"' && csv[i + 1] === '"') {
      cell += '"';
      ++i;
    } else if (c === '"') {
      quoted = !quoted;
    } else if (quoted || (c !== ',' && c !== '\n' && c !== '\r')) {
      cell += c;
    } else if (c === ',') {
      endCell();
    } else if (c === '\n') {
      endCell();
      rows.push(row);
      row = [];
    }
  }
  if (cell !== '' || row.length) {
    endCell();
    rows.push(row);
  }
  return rows;
}

// Every number within 1e-9 of the tool's, relative (the page computes in
// double, the tool in long double); everything else equal.
function assertClose(web, tool, where) {
  if (typeof tool === 'number') {
    assert.strictEqual(typeof web, 'number', where);
    assert.ok(Math.abs(web - tool) <= 1e-9 * Math.max(Math.abs(web), Math.abs(tool)), `${where}: ${web} against ${tool}`);
  } else if (tool !== null && typeof tool === 'object') {
    assert.deepStrictEqual(Object.keys(web), Object.keys(tool), where);
    for (const key of Object.keys(tool)) assertClose(web[key], tool[key], `${where}.${key}`);
  } else {
    assert.strictEqual(web, tool, where);
  }
}

// The page's downloads kept in the page rather than saved: each link the
// page clicks, its file name and the blob it points to.
async function keepDownloads(page) {
  await page.evaluate(() => {
    const blobs = new Map();
    const create = URL.createObjectURL;
    URL.createObjectURL = (object) => {
      const made = create.call(URL, object);
      blobs.set(made, object);
      return made;
    };
    window.keptDownloads = [];
    HTMLAnchorElement.prototype.click = function keep() {
      window.keptDownloads.push({ name: this.download, blob: blobs.get(this.href) });
    };
  });
}

// Presses the download button `id`; the name and text of what it gave.
async function download(page, id) {
  const before = await page.evaluate(() => window.keptDownloads.length);
  await page.click(`#${id}`);
  await waitInPage(page, `window.keptDownloads.length > ${before}`);
  return page.evaluate(async (k) => {
    const kept = window.keptDownloads[k];
    return { name: kept.name, text: kept.blob ? await kept.blob.text() : null };
  }, before);
}

// Import Controls with the examples' controls and age the one covariate,
// as the examples' cases have it.
async function importExampleControls(page) {
  await (await page.$('#import-file')).uploadFile(path.join(EXAMPLES, 'controls.csv'));
  await waitInPage(page, () => document.getElementById('import-dialog').open);
  await waitForValue(() => value(page, 'import-choice-3'), 'education');
  await page.select('#import-choice-3', '');
  await page.click('#import-ok');
  await waitInPage(page, () => document.getElementById('message-dialog').open);
  await page.click('#message-ok');
  await waitInPage(page, () => !document.getElementById('message-dialog').open);
  await waitForValue(() => Promise.all([value(page, 'field1'), value(page, 'field2')]), ['1', '29']);
}

async function caseSeries(page, file) {
  await (await page.$('#case-series-file')).uploadFile(file);
}

async function waitForSeries(page) {
  await waitInPage(page, () => !document.getElementById('series').hidden &&
    !document.getElementById('progress-dialog').open, RUN_WAIT);
}

// The table's rows: the cells' texts, and whether the case's report opens.
const seriesRows = (page) => page.$$eval('#series-table tbody tr', (rows) => rows.map((row) => ({
  cells: [...row.cells].map((cell) => cell.textContent),
  opens: row.cells[0].querySelector('button.case-open') !== null,
})));

const DOWNLOAD_NAME = /^tarnwick-series-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.csv$/;

function tempDir(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-series-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

test('a case series of imported controls gives the tool\'s CSV, JSON and reports', async (t) => {
  const page = await openPage(t);
  await importExampleControls(page);
  // The imported sample, its file and the row it left out, are kept across a reload.
  await reloadPage(page);
  await waitForValue(() => value(page, 'field2'), '29');
  await keepDownloads(page);
  await caseSeries(page, path.join(EXAMPLES, 'cases.csv'));
  await waitForSeries(page);
  assert.strictEqual(await text(page, 'series-summary'), 'cases.csv: 3 cases.');
  await waitForValue(() => activeId(page), 'series-summary');
  const rows = await seriesRows(page);
  assert.deepStrictEqual(rows.map((r) => [r.cells[0], r.opens]), [['patient A', true], ['patient B', true], ['patient C', true]]);
  // Every column, the dissociation's last, in view at 1280 px: the table fits its box.
  assert.deepStrictEqual(rows.map((r) => r.cells[r.cells.length - 1]), ['classical (recall)', 'classical (naming)', 'none']);
  assert.ok(await page.$eval('.series-box', (box) => box.scrollWidth <= box.clientWidth));

  const csv = await download(page, 'series-csv');
  assert.match(csv.name, DOWNLOAD_NAME);
  const toolCsv = toolSeries(['--cases', 'cases.csv', '--id', 'id', '--format', 'csv']);
  assert.strictEqual(toolCsv.status, 0, toolCsv.stderr);
  assertClose(csvCells(csv.text), csvCells(toolCsv.stdout), 'csv');

  const json = await download(page, 'series-json');
  assert.match(json.name, /^tarnwick-series-.*\.json$/);
  const toolJson = toolSeries(['--cases', 'cases.csv', '--id', 'id', '--format', 'json']);
  assert.strictEqual(toolJson.status, 0, toolJson.stderr);
  assertClose(JSON.parse(json.text), JSON.parse(toolJson.stdout), 'json');

  const reports = await download(page, 'series-report');
  assert.match(reports.name, /^tarnwick-series-reports-.*\.txt$/);
  const toolReports = toolSeries(['--cases', 'cases.csv', '--id', 'id']);
  assert.strictEqual(toolReports.status, 0, toolReports.stderr);
  assert.deepStrictEqual(reports.text.split('\n'), toolReports.stdout.split('\n'));
  // Downloaded, the series leaves with the page without a question.
  await reloadPage(page);
  page.checkQuiet();
});

test('a long series on a narrow screen: the key columns in view, the others a tap away, the pager keeps the focus', async (t) => {
  const dir = tempDir(t);
  const cases = Array.from({ length: 101 }, (_, k) => `L${k},${k === 100 ? 12 : 'NA'},44,70`);
  fs.writeFileSync(path.join(dir, 'long.csv'), `id,recall,naming,age\n${cases.join('\n')}\n`);
  const page = await openPage(t);
  await page.setViewport({ width: 390, height: 844 });
  await importExampleControls(page);
  await caseSeries(page, path.join(dir, 'long.csv'));
  await waitForSeries(page);
  assert.strictEqual(await text(page, 'series-rows-shown'), 'Cases 1 to 100 of 101');
  // Not downloaded, the series is not left unasked.
  await reloadPage(page, 'stay');
  await page.focus('#series-next');
  await keys(page, 'Enter');
  await waitForValue(async () => (await seriesRows(page)).map((r) => r.cells[0]), ['L100']);
  await waitForValue(() => activeId(page), 'series-previous');
  // At 390 px: the case, the p, the effect size and the status in view.
  const inView = () => page.evaluate(() => {
    const shown = (e) => getComputedStyle(e).display !== 'none' && e.getBoundingClientRect().right <= innerWidth;
    return {
      headers: [...document.querySelectorAll('#series-table thead th')].filter(shown).map((th) => th.textContent),
      page: document.documentElement.scrollWidth <= innerWidth,
    };
  });
  await waitForValue(inView, { headers: ['Case', 'Two-tailed p', 'Effect size (Z-DCCC) (95% credible interval)', 'Status'],
    page: true });
  // The others under the row's More.
  await page.click('#series-table tbody tr summary');
  await waitInPage(page, () => getComputedStyle(document.querySelector('#series-table tbody dl')).display !== 'none');
  const more = await page.$eval('#series-table tbody tr', (row) => ({
    terms: [...row.querySelectorAll('dt')].map((e) => e.textContent),
    values: [...row.querySelectorAll('dd')].map((e) => e.textContent),
    hidden: [1, 2, 3, 6, 8].map((k) => row.cells[k].textContent),
    right: row.querySelector('dl').getBoundingClientRect().right,
  }));
  assert.deepStrictEqual(more.terms, ['Conditional z, Y1', 'Conditional z, Y2', 'One-tailed p',
    'Percentage of controls more extreme (95% credible interval)', 'Dissociation']);
  assert.deepStrictEqual(more.values, more.hidden);
  assert.ok(more.right <= 390, `the details end at ${more.right}`);
  // Previous cases, back on the first page, hands the focus to Next cases.
  await page.focus('#series-previous');
  await keys(page, 'Enter');
  await waitForValue(async () => (await seriesRows(page)).length, 100);
  await waitForValue(() => activeId(page), 'series-next');
  page.checkQuiet();
});

test('a case series with refused cases gives each its reason and runs the others', async (t) => {
  const dir = tempDir(t);
  fs.writeFileSync(path.join(dir, 'refused.csv'),
    'id,recall,naming,age\nP1,12,44,70\nP2,NA,30,68\nP3,15,abc,74\nP4,24,30,68\n');
  const page = await openPage(t);
  await keepDownloads(page);
  await importExampleControls(page);
  await caseSeries(page, path.join(dir, 'refused.csv'));
  await waitForSeries(page);
  assert.strictEqual(await text(page, 'series-summary'), 'refused.csv: 4 cases, 2 refused.');
  const tool = toolSeries(['--cases', 'refused.csv', '--id', 'id', '--format', 'csv'], dir);
  assert.strictEqual(tool.status, 1, tool.stderr);
  const toolRows = csvCells(tool.stdout);
  const statuses = toolRows.slice(1).map((r) => r[r.length - 1]);
  assert.deepStrictEqual(statuses, ['ok', 'refused.csv, row 3, column "recall": the score is missing',
    'refused.csv, row 4, column "naming": "abc" is not a number', 'ok']);
  const rows = await seriesRows(page);
  assert.deepStrictEqual(rows.map((r) => [r.cells[0], r.opens]), [['P1', true], ['P2', false], ['P3', false], ['P4', true]]);
  for (const k of [1, 2]) assert.ok(rows[k].cells.includes(statuses[k]), `row ${k + 1}: ${JSON.stringify(rows[k].cells)}`);
  assertClose(csvCells((await download(page, 'series-csv')).text), toolRows, 'csv');
  page.checkQuiet();
});

test('Escape in a case series keeps the cases finished, in the file\'s order', async (t) => {
  const dir = tempDir(t);
  const cases = Array.from({ length: 12 }, (_, i) => `c${String(i + 1).padStart(2, '0')},${10 + i},${30 + i},${60 + i}`);
  fs.writeFileSync(path.join(dir, 'twelve.csv'), `id,recall,naming,age\n${cases.join('\n')}\n`);
  const page = await openPage(t);
  await keepDownloads(page);
  await importExampleControls(page);
  await caseSeries(page, path.join(dir, 'twelve.csv'));
  await waitInPage(page, () => {
    const done = /^(\d+) of 12 cases done/.exec(document.getElementById('progress-detail').textContent);
    return done !== null && Number(done[1]) >= 2;
  }, RUN_WAIT);
  await waitForValue(() => activeId(page), 'progress-dialog');
  await keys(page, 'Escape');
  await waitForSeries(page);
  const summary = /^twelve\.csv: 12 cases\. Stopped: (\d+) not run, left out of the table and the downloads\.$/
    .exec(await text(page, 'series-summary'));
  assert.ok(summary, await text(page, 'series-summary'));
  const rows = await seriesRows(page);
  assert.strictEqual(rows.length, 12 - Number(summary[1]));
  assert.ok(rows.length >= 2 && rows.length < 12, `${rows.length} cases kept`);
  const ids = rows.map((r) => r.cells[0]);
  assert.deepStrictEqual(ids, [...ids].sort());
  assert.ok(rows.every((r) => r.opens));

  // Each case kept is whole and its own: the tool's row for the same case.
  const kept = cases.filter((c) => ids.includes(c.split(',')[0]));
  fs.writeFileSync(path.join(dir, 'kept.csv'), `id,recall,naming,age\n${kept.join('\n')}\n`);
  const tool = toolSeries(['--cases', 'kept.csv', '--id', 'id', '--format', 'csv'], dir);
  assert.strictEqual(tool.status, 0, tool.stderr);
  assertClose(csvCells((await download(page, 'series-csv')).text), csvCells(tool.stdout), 'csv');
  page.checkQuiet();
});

test('a case series whose columns are chosen by hand gives the tool\'s run with those columns', async (t) => {
  const dir = tempDir(t);
  // The same controls under the cases' names, for the tool, which finds both
  // files' columns by the same names.
  const controls = fs.readFileSync(path.join(EXAMPLES, 'controls.csv'), 'utf8').split('\n');
  assert.strictEqual(controls[0], 'id;recall;naming;age;education');
  controls[0] = 'id;Y1score;Y2score;Age;education';
  fs.writeFileSync(path.join(dir, 'controls.csv'), controls.join('\n'));
  fs.writeFileSync(path.join(dir, 'hand.csv'), 'Y2score,Patient,Age,Y1score\n44,P1,70,12\n30,P2,68,24\n');
  const page = await openPage(t);
  await keepDownloads(page);
  await importExampleControls(page);
  await caseSeries(page, path.join(dir, 'hand.csv'));
  await waitInPage(page, () => document.getElementById('import-dialog').open);
  assert.strictEqual(await text(page, 'import-title'), 'Case Series');
  const choices = () => page.$$eval('#import-columns select', (selects) => selects.map((s) => [s.value, s.required]));
  assert.deepStrictEqual(await choices(), [['', true], ['', true], ['', true], ['', false]]);
  for (const [k, column] of ['Y1score', 'Y2score', 'Age', 'Patient'].entries()) await page.select(`#import-choice-${k}`, column);
  await page.click('#import-ok');
  await waitForSeries(page);
  assert.strictEqual(await text(page, 'series-summary'), 'hand.csv: 2 cases.');
  assert.deepStrictEqual((await seriesRows(page)).map((r) => r.cells[0]), ['P1', 'P2']);
  const tool = spawnSync(CLI, ['--controls', 'controls.csv', '--y1', 'Y1score', '--y2', 'Y2score', '--covariate', 'Age',
    '--cases', 'hand.csv', '--id', 'Patient', '--format', 'csv'], { cwd: dir, encoding: 'utf8' });
  assert.strictEqual(tool.status, 0, tool.stderr);
  assertClose(csvCells((await download(page, 'series-csv')).text), csvCells(tool.stdout), 'csv');
  page.checkQuiet();
});

// No covariate: 0 typed leaves the grid two rows, Y1 and Y2, and the matrix
// one correlation.
const NO_COVARIATE_GRID = ['Y1', '100', '15', '70', 'Y2', '50', '10', '55'];
const gridValues = (page) => page.$$eval('#grid-body input', (inputs) => inputs.map((i) => i.value));

// no_covariate.txt's worksheet typed by keyboard, with `controls` as N.
async function typeWithoutCovariates(page, controls) {
  await page.click('#field1');
  await keys(page, '0', 'Tab', controls, 'Tab',
    'Tab', '100', 'Tab', '15', 'Tab', '70', 'Tab',
    'Tab', '50', 'Tab', '10', 'Tab', '55');
  await waitForValue(() => gridValues(page), NO_COVARIATE_GRID);
}

test('a worksheet without covariates gives the tool\'s report, and its two rows are kept and saved', async (t) => {
  const page = await openPage(t);
  await typeWithoutCovariates(page, '20');
  await reloadPage(page);
  await waitForValue(() => gridValues(page), NO_COVARIATE_GRID);
  assert.deepStrictEqual([await value(page, 'field1'), await value(page, 'field2')], ['0', '20']);
  await alt(page, 'c');
  await waitInPage(page, () => !document.getElementById('matrix').hidden);
  await waitForValue(() => activeId(page), 'mat1x2');
  assert.deepStrictEqual(await page.$$eval('#matrix-table th', (ths) => ths.map((th) => th.textContent)),
    ['1 Y1', '2 Y2', '1 Y1', '2 Y2']);
  assert.deepStrictEqual(await page.$$eval('#matrix-table input', (inputs) => inputs.map((i) => i.id)),
    ['mat1x1', 'mat1x2', 'mat2x2']);
  await keys(page, '0.6', 'Tab');
  await waitForValue(() => activeId(page), 'matrix-continue');
  await keys(page, 'Enter');
  await waitInPage(page, () => !document.getElementById('results').hidden, RUN_WAIT);
  const report = (await text(page, 'report')).split('\n');
  assert.deepStrictEqual(report, fixtureReport('no_covariate.calibrated.two.report.txt'));
  assert.deepStrictEqual(report, toolReport('no_covariate.txt'));
  // Saved, the inputs are the fixture's: 0, the two rows, the 2 x 2 lower triangle.
  await alt(page, 'r');
  await waitInPage(page, () => !document.getElementById('worksheet').hidden);
  await keepDownloads(page);
  const saved = (await download(page, 'save-inputs')).text.replace(/\r\n$/, '').split('\r\n');
  assert.deepStrictEqual(saved, fs.readFileSync(path.join(FIXTURES, 'no_covariate.txt'), 'utf8').trimEnd().split(/\r?\n/));
  page.checkQuiet();
});

test('without covariates the calibrated prior refuses three controls, focusing the sample size, and runs four', async (t) => {
  const page = await openPage(t);
  await typeWithoutCovariates(page, '3');
  await alt(page, 'c');
  await waitInPage(page, () => document.getElementById('message-dialog').open);
  assert.strictEqual(await text(page, 'message-title'), 'Warning');
  assert.match(await text(page, 'message-text'), /The value for sample size must be an integer greater than 3\.$/);
  await keys(page, 'Enter');
  await waitInPage(page, () => !document.getElementById('message-dialog').open);
  await waitForValue(() => activeId(page), 'field2');
  await keys(page, 'End', 'Backspace', '4');
  await alt(page, 'c');
  await waitInPage(page, () => !document.getElementById('matrix').hidden);
  await keys(page, '0.6', 'Enter');
  await waitInPage(page, () => !document.getElementById('results').hidden, RUN_WAIT);
  const dir = tempDir(t);
  const lines = fs.readFileSync(path.join(FIXTURES, 'no_covariate.txt'), 'utf8').split(/\r?\n/);
  lines[1] = '4';
  fs.writeFileSync(path.join(dir, 'four.txt'), lines.join('\n'));
  const tool = spawnSync(CLI, [path.join(dir, 'four.txt')], { encoding: 'utf8' });
  assert.strictEqual(tool.status, 0, tool.stderr);
  assert.deepStrictEqual((await text(page, 'report')).split('\n'), tool.stdout.replace(/\n$/, '').split('\n'));
  page.checkQuiet();
});

test('imported controls without a covariate column give the tool\'s report, and a series of the two tasks its CSV and JSON', async (t) => {
  const dir = tempDir(t);
  fs.copyFileSync(path.join(EXAMPLES, 'controls.csv'), path.join(dir, 'controls.csv'));
  fs.writeFileSync(path.join(dir, 'tasks.csv'), 'id,recall,naming\npatient A,12,44\npatient B,24,30\npatient C,15,33.5\n');
  const page = await openPage(t);
  await keepDownloads(page);
  await (await page.$('#import-file')).uploadFile(path.join(EXAMPLES, 'controls.csv'));
  await waitInPage(page, () => document.getElementById('import-dialog').open);
  for (let k = 2; k <= 6; ++k) await page.select(`#import-choice-${k}`, '');
  await page.click('#import-ok');
  await waitInPage(page, () => document.getElementById('message-dialog').open);
  await page.click('#message-ok');
  await waitForValue(() => activeId(page), 'cell-0-4');
  assert.deepStrictEqual([await value(page, 'field1'), await value(page, 'field2')], ['0', '29']);
  assert.deepStrictEqual((await gridValues(page)).filter((v, k) => k % 4 === 0), ['recall', 'naming']);
  await keys(page, '20', 'Tab', 'Tab', 'Tab', 'Tab', '40');
  await alt(page, 'c');
  await waitInPage(page, () => !document.getElementById('matrix').hidden);
  await keys(page, 'Enter');
  await waitInPage(page, () => !document.getElementById('results').hidden, RUN_WAIT);
  const tool = (...args) => spawnSync(CLI, ['--controls', 'controls.csv', '--y1', 'recall', '--y2', 'naming', ...args],
    { cwd: dir, encoding: 'utf8' });
  const report = tool('--case', '20,40');
  assert.strictEqual(report.status, 0, report.stderr);
  assert.deepStrictEqual((await text(page, 'report')).split('\n'), report.stdout.replace(/\n$/, '').split('\n'));
  // The cases' file has the two tasks' columns alone.
  await alt(page, 'r');
  await waitInPage(page, () => !document.getElementById('worksheet').hidden);
  await caseSeries(page, path.join(dir, 'tasks.csv'));
  await waitForSeries(page);
  assert.strictEqual(await text(page, 'series-summary'), 'tasks.csv: 3 cases.');
  for (const [id, format] of [['series-csv', 'csv'], ['series-json', 'json']]) {
    const expected = tool('--cases', 'tasks.csv', '--id', 'id', '--format', format);
    assert.strictEqual(expected.status, 0, expected.stderr);
    const shown = (await download(page, id)).text;
    if (format === 'csv') assertClose(csvCells(shown), csvCells(expected.stdout), 'csv');
    else assertClose(JSON.parse(shown), JSON.parse(expected.stdout), 'json');
  }
  page.checkQuiet();
});
