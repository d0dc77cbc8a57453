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
  await waitForValue(() => activeId(page), 'results-return');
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
  await waitForValue(() => text(page, 'grid-note'), 'INPUT ERROR Enter numeric data only.');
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

test('Cancel stops a run in its worker, and the next run completes', async (t) => {
  const page = await openPage(t);
  await typeWorkedExample(page);
  await page.click('#continue');
  await waitInPage(page, () => !document.getElementById('matrix').hidden);
  await keys(page, '0.6', 'Tab', '0.4', 'Tab', '0.3', 'Enter');
  await waitInPage(page, () => document.getElementById('progress-dialog').open);
  await waitForValue(() => activeId(page), 'progress-cancel');
  await keys(page, 'Enter');
  await waitInPage(page, () => !document.getElementById('progress-dialog').open);
  assert.ok(await visible(page, 'worksheet'));
  await waitForValue(() => text(page, 'report'), '');
  await waitForValue(() => activeId(page), 'field1');

  // No inputs were kept at start-up: the matrix opens on the identity again.
  await page.click('#continue');
  await waitInPage(page, () => !document.getElementById('matrix').hidden);
  await waitForValue(() => value(page, 'mat1x2'), '0.000');
  await keys(page, '0.6', 'Tab', '0.4', 'Tab', '0.3');
  await page.click('#matrix-continue');
  await waitInPage(page, () => !document.getElementById('results').hidden, RUN_WAIT);
  assert.deepStrictEqual((await text(page, 'report')).split('\n'), fixtureReport('example1.calibrated.two.report.txt'));
  page.checkQuiet();
});
