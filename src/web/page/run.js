// The run in a worker, behind the progress dialog: Cancel and Escape stop it,
// and a worker that died or was stopped is replaced by a fresh one.
import { $ } from './dom.js';
import { texts } from './state.js';
import { workerMain } from './worker_main.js';
import { openProgress } from './progress.js';

let worker = null;

// A worker with its own copy of the core: the core's script, then the
// worker's own function.
export function newWorker() {
  const source = $('tarnwick-core').textContent + `\n(${workerMain.toString()})();\n`;
  const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
  const created = new Worker(url);
  URL.revokeObjectURL(url);
  return created;
}

export function startWorker() {
  worker = newWorker();
}

// What the page says of a worker that died (out of memory, say).
export function runFailedMessage(event) {
  const detail = event.message ? ` (${event.message})` : '';
  return { type: texts.runFailed.type, text: texts.runFailed.text + detail };
}

export function runInWorker(job) {
  if (!worker) startWorker();
  return new Promise((resolve) => {
    let progress = null;
    const finish = (outcome) => {
      if (worker) { worker.onmessage = null; worker.onerror = null; }
      progress.close();
      resolve(outcome);
    };
    worker.onmessage = (event) => {
      if (event.data.progress !== undefined) progress.show(event.data.progress);
      else finish(event.data.outcome);
    };
    // A run that died is said so, and the next run starts a fresh worker.
    worker.onerror = (event) => {
      event.preventDefault();
      worker.terminate();
      worker = null;
      finish({ messages: [runFailedMessage(event)] });
      startWorker();
    };
    // The worker is busy with the run and hears nothing until it ends:
    // Cancel stops it, and the next run starts a fresh one.
    progress = openProgress(texts.progressCaption, () => {
      worker.terminate();
      worker = null;
      finish(null);
      startWorker();
    });
    worker.postMessage(job);
  });
}
