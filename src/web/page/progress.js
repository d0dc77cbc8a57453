// The progress dialog: a bar, a line of detail, and Cancel. Escape is
// Cancel, once; the browser's own close of the dialog is not.
import { $ } from './dom.js';

// Opens the dialog; `onCancel` is called once, on Cancel or Escape.
// Returns {show(fraction, detail), close()}.
export function openProgress(title, onCancel) {
  const dialog = $('progress-dialog');
  const bar = $('progress-bar');
  $('progress-title').textContent = title;
  $('progress-detail').textContent = '';
  bar.value = 0;
  let cancelled = false;
  const cancel = () => {
    if (cancelled) return;
    cancelled = true;
    onCancel();
  };
  const escape = (event) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    cancel();
  };
  const closeRequest = (event) => { event.preventDefault(); cancel(); };
  $('progress-cancel').onclick = cancel;
  dialog.addEventListener('keydown', escape);
  dialog.addEventListener('cancel', closeRequest);
  dialog.showModal();
  // The dialog itself takes the focus, not Cancel: an Enter meant for the
  // matrix, pressed twice or held, must not stop the run. Tab reaches Cancel.
  dialog.focus();
  return {
    show(fraction, detail) {
      bar.value = fraction;
      if (detail !== undefined) $('progress-detail').textContent = detail;
    },
    close() {
      $('progress-cancel').onclick = null;
      dialog.removeEventListener('keydown', escape);
      dialog.removeEventListener('cancel', closeRequest);
      dialog.close();
    },
  };
}
