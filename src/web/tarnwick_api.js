// Tarnwick for scripts: Tarnwick.run(inputsText, {prior, limit, trials, name,
// onProgress}) resolves to the object `tarnwick-cli --format json` writes for
// the same saved-inputs text, or rejects with the tool's messages
// (error.message) and its exit status (error.status). onProgress(done, total)
// is called every few thousand trials; returning false cancels the run, which
// then rejects with status 130 (the tool's status for a stopped run). Tarnwick.ready() resolves once the
// WebAssembly is compiled. In node: require('./tarnwick.js').
var Tarnwick = (function () {
  'use strict';
  const PRIORS = ['calibrated', 'standard'];
  const LIMITS = ['two-sided', 'lower', 'upper'];
  const TRIALS = 1000000;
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

  async function run(inputsText, options = {}) {
    const prior = choice(PRIORS, options.prior, 'prior');
    const limit = choice(LIMITS, options.limit, 'limit');
    const trials = options.trials === undefined ? TRIALS : options.trials;
    if (!Number.isInteger(trials) || trials < 1 || trials > TRIALS)
      throw new RangeError(`trials must be a whole number from 1 to ${TRIALS}, not ${trials}`);
    const name = options.name === undefined ? 'inputs' : String(options.name);
    const onProgress = options.onProgress === undefined ? null : options.onProgress;
    if (onProgress !== null && typeof onProgress !== 'function') throw new TypeError('onProgress must be a function');
    const progress = onProgress && ((done, total) => onProgress(done, total) !== false);
    const module = await load();
    const outcome = module.runInputsText(String(inputsText), name, prior, limit, trials, progress);
    if (outcome.status === 0) return JSON.parse(outcome.json);
    const error = new Error(outcome.message.replace(/\n+$/, ''));
    error.status = outcome.status;
    throw error;
  }

  async function ready() {
    await load();
  }

  return { run, ready };
})();

if (typeof module === 'object' && module.exports) module.exports = Tarnwick;
