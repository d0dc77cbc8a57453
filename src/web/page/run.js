// The run in a worker, behind the progress dialog: Cancel and Escape stop it,
// and a worker that died or was stopped is replaced by a fresh one.
import { $ } from './dom.js';
import { texts } from './state.js';
import { workerMain } from './worker_main.js';

let worker = null;

export function startWorker() {
  const source = $('tarnwick-core').textContent + `\n(${workerMain.toString()})();\n`;
  const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
  worker = new Worker(url);
  URL.revokeObjectURL(url);
}

export function runInWorker(job) {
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

