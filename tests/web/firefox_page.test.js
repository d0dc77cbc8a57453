// The page in a second engine: Debian's Firefox ESR, headless, driven over
// WebDriver BiDi by puppeteer-core, opened from file:// with the network cut
// off (a proxy that does not exist). The keyboard route, the per-key rules,
// the refusals and Cancel are where browsers differ most; every test also
// checks that the page asked for nothing but its own file and raised no error.
//
// Environment: TARNWICK_HTML (the page), TARNWICK_CLI (the native tool),
// TARNWICK_FIXTURES_DIR, FIREFOX (the browser, by default firefox-esr).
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
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push(String(error)));
  t.after(async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  });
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
  const views = ['worksheet', 'matrix', 'results'].filter((id) => !document.getElementById(id).hidden);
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

// The fixture's report with the program's own reference lines, which the
// fixtures hold as placeholders.
function fixtureReport(name) {
  const tool = spawnSync(CLI, [path.join(FIXTURES, 'example1.txt')], { encoding: 'utf8' });
  assert.strictEqual(tool.status, 0, tool.stderr);
  const lines = fs.readFileSync(path.join(FIXTURES, name), 'utf8').replace(/\r?\n$/, '').split(/\r?\n/);
  lines.splice(4, 3, ...tool.stdout.split('\n').slice(4, 7));
  return lines;
}

async function typeWorkedExample(page) {
  await keys(page, '1', 'Tab', '20', 'Tab',
    'Tab', '100', 'Tab', '15', 'Tab', '85', 'Tab',
    'Tab', '50', 'Tab', '10', 'Tab', '55', 'Tab',
    'Tab', '30', 'Tab', '5', 'Tab', '28');
}

test('the worked example typed by keyboard gives the fixture\'s report', async (t) => {
  const page = await openPage(t);
  await waitForValue(() => activeId(page), 'field1');
  await typeWorkedExample(page);
  await waitForValue(async () => (await page.$$('#grid-body tr')).length, 3);
  await alt(page, 'c');
  await waitInPage(page, () => !document.getElementById('matrix').hidden);
  await waitForValue(() => activeId(page), 'mat1x2');
  const headers = await page.$$eval('#matrix-table th', (ths) => ths.map((th) => th.textContent));
  assert.deepStrictEqual(headers, ['1 Y1', '2 Y2', '3 Cov 1', '1 Y1', '2 Y2', '3 Cov 1']);
  await keys(page, '0.6', 'Tab', '0.4', 'Tab', '0.3', 'Enter');
  await waitInPage(page, () => !document.getElementById('results').hidden, RUN_WAIT);
  assert.deepStrictEqual((await text(page, 'report')).split('\n'), fixtureReport('example1.calibrated.two.report.txt'));
  await waitForValue(() => activeId(page), 'report-latest');
  assert.strictEqual(await text(page, 'results-status'), 'Report 1 is ready.');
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
  await keys(page, 'Enter');
  await page.waitForFunction(() => document.getElementById('progress-dialog').open);
  await waitForValue(() => activeId(page), 'progress-dialog');
  await keys(page, 'Escape', 'Escape');
  await page.waitForFunction(() => !document.getElementById('progress-dialog').open &&
    !document.getElementById('worksheet').hidden);
  await waitForValue(() => activeId(page), 'field1');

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
  const page = await openPage(t);
  await typeWorkedExample(page);
  await page.click('#continue');
  await waitInPage(page, () => !document.getElementById('matrix').hidden);
  await keys(page, '0.6', 'Tab', '0.4', 'Tab', '0.3', 'Enter');
  await page.waitForFunction(() => !document.getElementById('results').hidden, { timeout: RUN_WAIT });
  // Another page, from another folder of this computer.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-other-'));
  const other = path.join(folder, 'other.html');
  fs.writeFileSync(other, '<!DOCTYPE html><title>other</title>');
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const reader = await page.browser().newPage();
  await reader.goto(url.pathToFileURL(other).href);
  const kept = await reader.evaluate(() => localStorage.getItem('tarnwick.savedInputs'));
  await reader.close();
  if (kept !== null) {
    const lines = kept.split('\r\n');
    assert.deepStrictEqual(lines.slice(0, 5), ['1', '20', 'Y1', '100', '15']);
    assert.deepStrictEqual([lines[5], lines[9], lines[13]], ['', '', '']);
  }
  // This tab keeps the case across a reload.
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.ready === 'true');
  await waitForValue(() => value(page, 'cell-0-4'), '85');
  page.checkQuiet();
});
