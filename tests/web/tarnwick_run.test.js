// Tarnwick.run, the WebAssembly build in node, against the native tool on the
// same inputs: the same JSON within 1e-9 for every reference fixture, and the
// same refusals with the same messages.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const Tarnwick = require(process.env.TARNWICK_JS);
const CLI = process.env.TARNWICK_CLI;
const FIXTURES = process.env.TARNWICK_FIXTURES_DIR;

function native(inputsPath, prior, limit) {
  const r = spawnSync(CLI, ['--format', 'json', '--prior', prior, '--limit', limit, inputsPath], { encoding: 'utf8' });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

// The difference of two numbers, relative, or absolute below 1.
const difference = (a, b) => Math.abs(a - b) / Math.max(1, Math.abs(b));

// Every number within `tolerance`; everything else equal. Returns the
// largest difference.
function assertClose(web, tool, tolerance, where = '') {
  if (typeof tool === 'number') {
    assert.strictEqual(typeof web, 'number', where);
    assert.ok(difference(web, tool) <= tolerance, `${where}: ${web} against ${tool}`);
    return difference(web, tool);
  }
  if (tool !== null && typeof tool === 'object') {
    assert.deepStrictEqual(Object.keys(web), Object.keys(tool), where);
    return Math.max(0, ...Object.keys(tool).map((key) => assertClose(web[key], tool[key], tolerance, `${where}.${key}`)));
  }
  assert.strictEqual(web, tool, where);
  return 0;
}

// The web build's trials compute in double, its set-up in long double as
// natively.
const TOLERANCE = 1e-9;

// Each analysis a fixture holds: NAME.PRIOR.LIMIT.raw.txt for NAME.txt, and
// every input of extreme/ under the standard-theory prior (under the
// calibrated one, near_singular takes some 4e9 attempts).
function fixtureRuns() {
  const runs = [];
  const limits = { two: 'two-sided', lower: 'lower', upper: 'upper' };
  for (const dir of [FIXTURES, path.join(FIXTURES, 'extreme')]) {
    const files = fs.readdirSync(dir);
    for (const file of files) {
      const m = /^(.+)\.(calibrated|standard)\.(two|lower|upper)\.raw\.txt$/.exec(file);
      if (m) runs.push({ inputs: path.join(dir, m[1] + '.txt'), prior: m[2], limit: limits[m[3]] });
    }
    if (dir !== FIXTURES)
      for (const file of files)
        if (file.endsWith('.txt') && !file.includes('.raw.') && !file.includes('.report.') && file !== 'README.md')
          runs.push({ inputs: path.join(dir, file), prior: 'standard', limit: 'two-sided' });
  }
  return runs;
}

test('every fixture gives the native tool\'s JSON within 1e-9', async (t) => {
  const runs = fixtureRuns();
  assert.ok(runs.length >= 10, `only ${runs.length} fixture analyses found in ${FIXTURES}`);
  let largest = 0;
  for (const run of runs) {
    await t.test(`${path.relative(FIXTURES, run.inputs)} ${run.prior} ${run.limit}`, async () => {
      const tool = native(run.inputs, run.prior, run.limit);
      const text = fs.readFileSync(run.inputs, 'latin1');
      const options = { prior: run.prior, limit: run.limit, name: run.inputs };
      if (tool.status !== 0) {
        await assert.rejects(Tarnwick.run(text, options), (e) => {
          assert.strictEqual(e.status, tool.status);
          assert.strictEqual(e.message, tool.stderr.replace(/\n+$/, ''));
          return true;
        });
        return;
      }
      const web = await Tarnwick.run(text, options);
      largest = Math.max(largest, assertClose(web, JSON.parse(tool.stdout), TOLERANCE));
    });
  }
  t.diagnostic(`largest difference: ${largest.toExponential(2)}`);
});

// The report is the tool's, line for line: every printed digit the same.
test('every fixture gives the native tool\'s report line for line', async (t) => {
  for (const run of fixtureRuns()) {
    await t.test(`${path.relative(FIXTURES, run.inputs)} ${run.prior} ${run.limit}`, async () => {
      const r = spawnSync(CLI, ['--prior', run.prior, '--limit', run.limit, run.inputs], { encoding: 'latin1' });
      if (r.status !== 0) return; // refusals: the test above
      const text = fs.readFileSync(run.inputs, 'latin1');
      const web = await Tarnwick.run(text, { prior: run.prior, limit: run.limit, name: run.inputs, format: 'report' });
      assert.deepStrictEqual(web.split('\n'), r.stdout.split('\n'));
    });
  }
});

// Each task's own test, its direction turned as --high-is-impaired turns it,
// and the report's section of --dissociation.
test('each task\'s test gives the tool\'s results.tasks within 1e-9, and --dissociation\'s report', async (t) => {
  const runs = [
    { inputs: 'example1.txt', options: { highIsImpaired: 2 }, args: ['--high-is-impaired', '2'] },
    { inputs: 'small_n3.txt', options: { highIsImpaired: [1, 2], prior: 'standard', limit: 'lower' },
      args: ['--high-is-impaired', '1', '--high-is-impaired', '2', '--prior', 'standard', '--limit', 'lower'] },
    { inputs: 'no_covariate.txt', options: { prior: 'standard' }, args: ['--prior', 'standard'] },
  ];
  for (const run of runs) {
    await t.test(`${run.inputs} ${run.args.join(' ')}`, async () => {
      const inputs = path.join(FIXTURES, run.inputs);
      const text = fs.readFileSync(inputs, 'latin1');
      const tool = (...args) => spawnSync(CLI, [...args, ...run.args, inputs], { encoding: 'latin1' });
      const json = tool('--format', 'json');
      assert.strictEqual(json.status, 0, json.stderr);
      const expected = JSON.parse(json.stdout).results;
      const web = (await Tarnwick.run(text, { ...run.options, name: inputs })).results;
      assertClose(web.tasks, expected.tasks, TOLERANCE, 'tasks');
      assert.deepStrictEqual(web.tasks.map((task) => task.impaired_when), expected.tasks.map((task) => task.impaired_when));
      assert.deepStrictEqual(web.dissociation, expected.dissociation);
      const report = await Tarnwick.run(text, { ...run.options, dissociation: true, name: inputs, format: 'report' });
      assert.deepStrictEqual(report.split('\n'), tool('--dissociation').stdout.split('\n'));
    });
  }
  const example = fs.readFileSync(path.join(FIXTURES, 'example1.txt'), 'latin1');
  await assert.rejects(Tarnwick.run(example, { highIsImpaired: 3 }), /highIsImpaired must be 1, 2 or a list of them, not 3/);
  await assert.rejects(Tarnwick.run(example, { dissociation: 'yes' }), TypeError);
});

const example = [
  '1', '20',
  'Y1', '100', '15', '85',
  'Y2', '50', '10', '55',
  'Cov 1', '30', '5', '28',
  '1.000', '0.600', '1.000', '0.400', '0.300', '1.000',
];
const edited = (at, value) => example.map((line, i) => (i === at ? value : line)).join('\r\n') + '\r\n';

test('refused inputs reject with the tool\'s status and messages', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-web-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const cases = [
    { name: 'empty', text: '', status: 1 },
    { name: 'too few controls', text: edited(1, '2'), status: 1 },
    { name: 'a negative SD', text: edited(4, '-15'), status: 1 },
    { name: 'a correlation beyond 1', text: edited(15, '1.5'), status: 1 },
    { name: 'a matrix that is not positive definite', text: edited(15, '0.990').replace('0.400\r\n0.300', '0.990\r\n-0.990'), status: 1 },
    { name: 'a word for a number', text: edited(7, 'fifty'), status: 1 },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const file = path.join(dir, c.name.replace(/ /g, '_') + '.txt');
      fs.writeFileSync(file, c.text);
      const tool = native(file, 'calibrated', 'two-sided');
      assert.strictEqual(tool.status, c.status, tool.stderr);
      assert.match(tool.stderr, /^(Error|Warning|Information): /);
      await assert.rejects(Tarnwick.run(c.text, { name: file, trials: 1000 }), (e) => {
        assert.strictEqual(e.status, tool.status);
        assert.strictEqual(e.message, tool.stderr.replace(/\n+$/, ''));
        return true;
      });
    });
  }
});

test('options are checked before anything runs', async () => {
  const text = edited(-1, '');
  await assert.rejects(Tarnwick.run(text, { prior: 'flat' }), /prior must be one of calibrated, standard, not flat/);
  await assert.rejects(Tarnwick.run(text, { limit: 'both' }), /limit must be one of two-sided, lower, upper/);
  await assert.rejects(Tarnwick.run(text, { trials: 0 }), /trials must be a whole number from 1 to 1000000/);
  await assert.rejects(Tarnwick.run(text, { trials: 2.5 }), RangeError);
});

test('fewer trials for a study of the method count as run', async () => {
  const text = edited(-1, '');
  const standard = await Tarnwick.run(text, { prior: 'standard', limit: 'lower', trials: 2000 });
  assert.strictEqual(standard.results.trial_count, 2000);
  assert.strictEqual(standard.inputs.limit, 'lower');
  assert.deepStrictEqual(standard.inputs.names, ['Y1', 'Y2', 'Cov 1']);
  assert.ok(!('upper' in standard.results.effect_size));
  const calibrated = await Tarnwick.run(text, { trials: 2000 });
  assert.ok(calibrated.results.trial_count > 2000, 'the calibrated engine counts its rejected draws too');
});

test('progress reports the trials done, and its false cancels the run', async () => {
  const text = edited(-1, '');
  const seen = [];
  const json = await Tarnwick.run(text, { prior: 'standard', onProgress: (done, total) => { seen.push([done, total]); } });
  assert.ok(seen.length > 10, `${seen.length} progress calls`);
  assert.ok(seen.every(([done, total], k) => total === 1000000 && done <= total && (k === 0 || done >= seen[k - 1][0])));
  assert.strictEqual(json.results.trial_count, 1000000);
  let calls = 0;
  await assert.rejects(Tarnwick.run(text, { onProgress: () => ++calls < 3 }), (e) => e.status === 130 && e.message === '');
  assert.strictEqual(calls, 3);
  await assert.rejects(Tarnwick.run(text, { onProgress: 1 }), TypeError);
});

// Tarnwick.series against `tarnwick-cli --controls --cases` on the same files:
// the same rows, order and statuses; numbers within 1e-9; the same report.
const EXAMPLES = process.env.TARNWICK_EXAMPLES_DIR;

function toolSeries(args) {
  const r = spawnSync(CLI, ['--controls', 'controls.csv', '--y1', 'recall', '--y2', 'naming', '--covariate', 'age',
    ...args], { cwd: EXAMPLES, encoding: 'utf8' });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

// A CSV text as rows of cells, each number a number.
function csvCells(text) {
  return text.trimEnd().split('\n').map((line) => line.split(',').map((cell) => (cell !== '' && !Number.isNaN(Number(cell)) ? Number(cell) : cell)));
}

test('a series gives the tool\'s CSV, JSON and report for the same files', async () => {
  const controls = fs.readFileSync(path.join(EXAMPLES, 'controls.csv'));
  const cases = fs.readFileSync(path.join(EXAMPLES, 'cases.csv'), 'utf8');
  const options = { y1: 'recall', y2: 'naming', covariates: ['age'], id: 'id' };
  // The last, the reports with each task's test and Y2's high score impaired.
  const tasks = { options: { dissociation: true, highIsImpaired: 2 }, args: ['--dissociation', '--high-is-impaired', '2'] };
  for (const [format, asked] of [['csv', {}], ['json', {}], ['report', {}], ['report', tasks]]) {
    const tool = toolSeries(['--cases', 'cases.csv', '--id', 'id', '--format', format, ...(asked.args || [])]);
    assert.strictEqual(tool.status, 0, tool.stderr);
    const web = await Tarnwick.series(controls, cases, { ...options, format, ...asked.options });
    if (format === 'csv') assertClose(csvCells(web), csvCells(tool.stdout), TOLERANCE, 'csv');
    else if (format === 'json') assertClose(JSON.parse(web), JSON.parse(tool.stdout), TOLERANCE, 'json');
    else assert.deepStrictEqual(web.split('\n'), tool.stdout.split('\n'));
  }
});

test('a series with a refused case, columns named by row, and refused files, as the tool', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-series-'));
  const cases = 'recall;naming;age\n12;44;70\nNA;30;68\n15;33,5;74\n';
  fs.writeFileSync(path.join(dir, 'cases.csv'), cases);
  const controls = fs.readFileSync(path.join(EXAMPLES, 'controls.csv'));
  const tool = toolSeries(['--cases', path.join(dir, 'cases.csv'), '--format', 'csv']);
  assert.strictEqual(tool.status, 1);
  const web = await Tarnwick.series(controls, cases, { y1: 'recall', y2: 'naming', covariates: ['age'], format: 'csv',
    casesName: path.join(dir, 'cases.csv') });
  assertClose(csvCells(web), csvCells(tool.stdout), TOLERANCE, 'csv');
  const columns = web.split('\n')[0].split(',').length;
  assert.match(web.split('\n')[2], new RegExp(`^row 3,{${columns - 1}}".*the score is missing"$`));
  // A file that is no table, and a column that is not there: rejected with
  // the tool's messages and status.
  const refusals = [
    { cases: '\x89PNG\r\n\x1a\n', options: {}, args: [] },
    { cases, options: { covariates: ['agee'] }, args: ['--covariate', 'agee'] },
  ];
  for (const r of refusals) {
    fs.writeFileSync(path.join(dir, 'cases.csv'), r.cases, 'latin1');
    const expected = spawnSync(CLI, ['--controls', 'controls.csv', '--y1', 'recall', '--y2', 'naming',
      ...(r.args.length ? r.args : ['--covariate', 'age']), '--cases', path.join(dir, 'cases.csv')],
    { cwd: EXAMPLES, encoding: 'utf8' });
    await assert.rejects(Tarnwick.series(controls, Buffer.from(r.cases, 'latin1'), {
      y1: 'recall', y2: 'naming', covariates: ['age'], ...r.options, casesName: path.join(dir, 'cases.csv'),
    }), (error) => {
      assert.strictEqual(error.status, expected.status);
      assert.strictEqual(error.message, expected.stderr.trimEnd());
      return true;
    });
  }
  fs.rmSync(dir, { recursive: true, force: true });
});

// With no covariate the calibrated prior's smallest sample, four controls,
// gives the tool's numbers, and three are refused with its message; a series
// whose files hold the two tasks alone gives the tool's CSV and JSON.
test('with no covariate four controls run and three are refused as by the tool; a series of the two tasks alone', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-no-covariate-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const withControls = (n) => {
    const lines = fs.readFileSync(path.join(FIXTURES, 'no_covariate.txt'), 'latin1').split(/\r?\n/);
    lines[1] = String(n);
    const file = path.join(dir, `controls_${n}.txt`);
    fs.writeFileSync(file, lines.join('\n'), 'latin1');
    return { file, text: lines.join('\n') };
  };
  const four = withControls(4);
  const tool = native(four.file, 'calibrated', 'two-sided');
  assert.strictEqual(tool.status, 0, tool.stderr);
  assertClose(await Tarnwick.run(four.text, { name: four.file }), JSON.parse(tool.stdout), TOLERANCE);
  const three = withControls(3);
  const refused = native(three.file, 'calibrated', 'two-sided');
  assert.strictEqual(refused.status, 1);
  assert.match(refused.stderr, /The value for sample size must be an integer greater than 3\./);
  await assert.rejects(Tarnwick.run(three.text, { name: three.file }), (e) => {
    assert.strictEqual(e.status, refused.status);
    assert.strictEqual(e.message, refused.stderr.replace(/\n+$/, ''));
    return true;
  });

  const casesFile = path.join(dir, 'tasks.csv');
  fs.writeFileSync(casesFile, 'id,recall,naming\npatient A,12,44\npatient B,24,30\npatient C,15,33.5\n');
  const controls = fs.readFileSync(path.join(EXAMPLES, 'controls.csv'));
  for (const format of ['csv', 'json']) {
    const expected = spawnSync(CLI, ['--controls', 'controls.csv', '--y1', 'recall', '--y2', 'naming', '--cases', casesFile,
      '--id', 'id', '--format', format], { cwd: EXAMPLES, encoding: 'utf8' });
    assert.strictEqual(expected.status, 0, expected.stderr);
    const web = await Tarnwick.series(controls, fs.readFileSync(casesFile, 'utf8'), { y1: 'recall', y2: 'naming', id: 'id',
      format, casesName: casesFile });
    if (format === 'csv') assertClose(csvCells(web), csvCells(expected.stdout), TOLERANCE, 'csv');
    else assertClose(JSON.parse(web), JSON.parse(expected.stdout), TOLERANCE, 'json');
  }
});
