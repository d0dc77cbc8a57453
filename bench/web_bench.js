// One analysis with one covariate, natively (tarnwick-cli) and in node on the
// WebAssembly build (Tarnwick.run), under both priors: the median wall time
// of a few runs each, and their ratio.
//
//   node bench/web_bench.js [INPUTS] [RUNS]
//
// TARNWICK_JS (default build-web/tarnwick.js) and TARNWICK_CLI (default
// build/src/cli/tarnwick-cli) name the two builds. The native time includes
// starting the tool, a few milliseconds; the WebAssembly's first run also
// compiles the module, which is timed separately.
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const js = path.resolve(process.env.TARNWICK_JS || path.join(root, 'build-web/tarnwick.js'));
const cli = path.resolve(process.env.TARNWICK_CLI || path.join(root, 'build/src/cli/tarnwick-cli'));
const inputs = path.resolve(process.argv[2] || path.join(root, 'examples/one_covariate.txt'));
const runs = Number(process.argv[3] || 3);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const seconds = (ms) => (ms / 1000).toFixed(3);

(async () => {
  const text = fs.readFileSync(inputs, 'latin1');
  let start = performance.now();
  const Tarnwick = require(js);
  await Tarnwick.ready();
  const load = performance.now() - start;
  console.log(`inputs: ${path.relative(process.cwd(), inputs)}; ${runs} runs each; median wall time`);
  console.log(`WebAssembly: ${(fs.statSync(js).size / 1024).toFixed(0)} KiB, loaded and compiled in ${seconds(load)} s`);
  console.log('prior        native s   node s   ratio');
  for (const prior of ['calibrated', 'standard']) {
    const native = [], web = [];
    for (let i = 0; i < runs; ++i) {
      start = performance.now();
      const r = spawnSync(cli, ['--format', 'json', '--prior', prior, inputs]);
      if (r.status !== 0) throw new Error(`tarnwick-cli: ${r.stderr}`);
      native.push(performance.now() - start);
      start = performance.now();
      await Tarnwick.run(text, { prior });
      web.push(performance.now() - start);
    }
    const n = median(native), w = median(web);
    console.log(`${prior.padEnd(12)} ${seconds(n).padStart(8)} ${seconds(w).padStart(8)} ${(w / n).toFixed(2).padStart(7)}`);
  }
})();
