// Tarnwick for scripts (Tarnwick.series, below, runs a series of cases).
// Tarnwick.run(inputsText, {prior, limit, trials, name, dissociation,
// highIsImpaired, onProgress, format}) resolves to the object `tarnwick-cli --format json` writes for
// the same saved-inputs text (with format: 'report', the report's text), or rejects with the tool's messages
// (error.message) and its exit status (error.status). dissociation: true adds
// each task's test and the dissociation's criteria to the report (the tool's
// --dissociation); highIsImpaired, a task number (1 or 2) or a list of them,
// says a high score on that task is impaired (--high-is-impaired). onProgress(done, total)
// is called every few thousand trials; returning false cancels the run, which
// then rejects with status 130 (the tool's status for a stopped run). Tarnwick.ready() resolves once the
// WebAssembly is compiled. In node: require('./tarnwick.js').
var Tarnwick = (function () {
  'use strict';
  let core = null;

  function load() {
    if (!core) core = TarnwickModule();
    return core;
  }

  function choice(list, value, what) {
    if (value === undefined) return 0;
    const at = list.indexOf(value);
    if (at < 0) throw new RangeError(`${what} must be one of ${list.join(', ')}, not ${value}`);
    return at;
  }

  // The tool's --dissociation and --high-is-impaired: {dissociation, highIsImpaired: [task, ...]}.
  function taskOptions(options) {
    const dissociation = options.dissociation === undefined ? false : options.dissociation;
    if (typeof dissociation !== 'boolean') throw new TypeError(`dissociation must be true or false, not ${dissociation}`);
    const high = options.highIsImpaired === undefined ? [] : [].concat(options.highIsImpaired);
    for (const task of high)
      if (task !== 1 && task !== 2) throw new RangeError(`highIsImpaired must be 1, 2 or a list of them, not ${task}`);
    return { dissociation, highIsImpaired: high };
  }

  async function run(inputsText, options = {}) {
    const module = await load();
    // The choices and the number of trials are the core's.
    const choices = module.runChoices();
    const prior = choice(choices.priors, options.prior, 'prior');
    const limit = choice(choices.limits, options.limit, 'limit');
    const trials = options.trials === undefined ? choices.trials : options.trials;
    if (!Number.isInteger(trials) || trials < 1 || trials > choices.trials)
      throw new RangeError(`trials must be a whole number from 1 to ${choices.trials}, not ${trials}`);
    const name = options.name === undefined ? 'inputs' : String(options.name);
    const onProgress = options.onProgress === undefined ? null : options.onProgress;
    if (onProgress !== null && typeof onProgress !== 'function') throw new TypeError('onProgress must be a function');
    const progress = onProgress && ((done, total) => onProgress(done, total) !== false);
    const format = options.format === undefined ? 'json' : options.format;
    if (format !== 'json' && format !== 'report') throw new RangeError(`format must be json or report, not ${format}`);
    const tasks = taskOptions(options);
    const outcome = module.runInputsText(String(inputsText), name, prior, limit, trials, tasks, progress);
    if (outcome.status === 0) return format === 'report' ? outcome.report : JSON.parse(outcome.json);
    const error = new Error(outcome.message.replace(/\n+$/, ''));
    error.status = outcome.status;
    throw error;
  }

  // Tarnwick.series(controlsCsv, casesCsv, {y1, y2, covariates, id, prior,
  // limit, dissociation, highIsImpaired, format, controlsName, casesName,
  // onProgress}) resolves to what
  // `tarnwick-cli --controls --cases` writes for the same files (format:
  // 'report', the tool's default, 'json' or 'csv'), or rejects as run does.
  // The files are texts or their bytes (Uint8Array), in any form Import
  // Controls reads; onProgress(done, total) is called as each case ends.
  async function series(controlsCsv, casesCsv, options = {}) {
    const module = await load();
    const choices = module.runChoices();
    const text = (value, what) => {
      if (value === undefined || value === null || value === '') throw new TypeError(`${what} must be given`);
      return String(value);
    };
    const covariates = options.covariates === undefined ? [] : Array.from(options.covariates, String);
    const format = options.format === undefined ? choices.formats[0] : options.format;
    if (!choices.formats.includes(format)) throw new RangeError(`format must be one of ${choices.formats.join(', ')}, not ${format}`);
    const onProgress = options.onProgress === undefined ? null : options.onProgress;
    if (onProgress !== null && typeof onProgress !== 'function') throw new TypeError('onProgress must be a function');
    const bytes = (file) => (typeof file === 'string' ? file
      : file instanceof ArrayBuffer ? new Uint8Array(file) : new Uint8Array(file.buffer, file.byteOffset, file.byteLength));
    const outcome = module.runSeries(bytes(controlsCsv), bytes(casesCsv), {
      y1: text(options.y1, 'y1'),
      y2: text(options.y2, 'y2'),
      covariates,
      id: options.id === undefined ? '' : String(options.id),
      prior: choice(choices.priors, options.prior, 'prior'),
      limit: choice(choices.limits, options.limit, 'limit'),
      ...taskOptions(options),
      format,
      controlsName: options.controlsName === undefined ? 'controls.csv' : String(options.controlsName),
      casesName: options.casesName === undefined ? 'cases.csv' : String(options.casesName),
    }, onProgress && ((done, total) => onProgress(done, total) !== false));
    // A refused case does not stop the others: its row carries the reason,
    // and the series resolves (the tool exits 1 with the same text).
    if (outcome.status === 0 || (outcome.status === 1 && outcome.text !== '')) return outcome.text;
    const error = new Error(outcome.message.replace(/\n+$/, ''));
    error.status = outcome.status;
    error.text = outcome.text;
    throw error;
  }

  async function ready() {
    await load();
  }

  return { run, series, ready };
})();

if (typeof module === 'object' && module.exports) module.exports = Tarnwick;
