// The cases of a series on a pool of workers, as many as the browser
// reports cores, each with its own copy of the core, behind the progress
// dialog. Cancel ends the series: the cases finished are kept.
import { core } from './state.js';
import { newWorker, runFailedMessage } from './run.js';
import { openProgress } from './progress.js';

export function workerCount(cases) {
  return Math.max(1, Math.min(navigator.hardwareConcurrency || 1, cases));
}

// Runs `cases` ([{id, scores, problem}]) against the worksheet's control
// sample. Resolves to {outcomes, stopped, failure}: outcomes[i] holds the
// pieces of case i, or undefined for a case not run; `failure`, a message,
// when a worker died.
export function runSeries(worksheet, m, N, cases, title) {
  return new Promise((resolve) => {
    const outcomes = new Array(cases.length);
    const workers = [];
    const started = performance.now();
    let next = 0;
    let done = 0;
    let ended = false;
    let progress = null;
    const end = (stopped, failure = null) => {
      if (ended) return;
      ended = true;
      for (const w of workers) w.terminate();
      progress.close();
      resolve({ outcomes, stopped, failure });
    };
    const give = (worker) => {
      if (next >= cases.length) return;
      const index = next++;
      worker.postMessage({ seriesCase: { index, worksheet, m, N, case: cases[index] } });
    };
    const heard = (worker, event) => {
      if (ended) return;
      outcomes[event.data.index] = event.data.outcome;
      ++done;
      const elapsed = (performance.now() - started) / 1000;
      const left = done > 0 ? (elapsed / done) * (cases.length - done) : -1;
      progress.show(done / cases.length, core.seriesProgressText(done, cases.length, done < cases.length ? left : -1));
      if (done === cases.length) end(false);
      else give(worker);
    };
    progress = openProgress(title, () => end(true));
    progress.show(0, core.seriesProgressText(0, cases.length, -1));
    // One worker a task, so that the page answers while they start.
    const start = (k) => {
      if (ended || k >= workerCount(cases.length)) return;
      const worker = newWorker();
      worker.onmessage = (event) => heard(worker, event);
      // A worker that died (out of memory, say) ends the series: the cases
      // finished are kept, and the user is told.
      worker.onerror = (event) => {
        event.preventDefault();
        end(true, runFailedMessage(event));
      };
      workers.push(worker);
      give(worker);
      setTimeout(() => start(k + 1), 0);
    };
    start(0);
  });
}
