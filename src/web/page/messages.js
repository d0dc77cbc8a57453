// The page's message dialog, and the notes that per-key rules leave beside a field.
import { $ } from './dom.js';

let messageQueue = Promise.resolve();

// Shows a message of the core ({type, text}) in the page's dialog and
// resolves to 'ok', 'yes' or 'no' once it is closed. Messages wait their turn.
export function showMessage(message, yesNo = false) {
  const shown = messageQueue.then(() => new Promise((resolve) => {
    const dialog = $('message-dialog');
    $('message-title').textContent = message.type;
    $('message-text').textContent = message.text.replace(/\r\n?/g, '\n');
    $('message-ok').hidden = yesNo;
    $('message-yes').hidden = !yesNo;
    $('message-no').hidden = !yesNo;
    const buttons = yesNo ? [$('message-yes'), $('message-no')] : [$('message-ok')];
    const answers = yesNo ? ['yes', 'no'] : ['ok'];
    let answer = yesNo ? 'no' : 'ok';
    const clicks = buttons.map((button, k) => {
      const click = () => { answer = answers[k]; dialog.close(); };
      button.addEventListener('click', click);
      return click;
    });
    const keys = (event) => {
      if (!yesNo || event.altKey || event.ctrlKey || event.metaKey) return;
      const key = event.key.toLowerCase();
      if (key === 'y' || key === 'n') { event.preventDefault(); answer = key === 'y' ? 'yes' : 'no'; dialog.close(); }
    };
    dialog.addEventListener('keydown', keys);
    dialog.addEventListener('close', () => {
      buttons.forEach((button, k) => button.removeEventListener('click', clicks[k]));
      dialog.removeEventListener('keydown', keys);
      resolve(answer);
    }, { once: true });
    dialog.showModal();
    // A question takes no key pressed before it was shown (an Enter meant
    // for the matrix, pressed twice or held): the dialog itself takes the
    // focus, not Yes, as the progress dialog does. Tab reaches the buttons.
    if (yesNo) dialog.focus(); else buttons[0].focus();
  }));
  messageQueue = shown.catch(() => {});
  return shown;
}

export async function showMessages(messages) {
  for (const message of messages) await showMessage(message);
}

// A per-key rule's message, beside its field, without taking the focus. It
// stays until a key is typed in another field: cleared as the focus left,
// it would move the buttons under a pointer already pressing one, and the
// click would be lost.
const noteOwners = new Map();
// The grid's note names the cell it is about.
export function note(element, message, owner = null) {
  let text = message ? message.text.replace(/\r\n?/g, ' ').replace(/\s+/g, ' ') : '';
  if (text && owner && owner.dataset.column !== undefined) text = `${owner.getAttribute('aria-label')}: ${text}`;
  element.textContent = text;
  noteOwners.set(element, message ? owner : null);
}

// The field whose note `element` shows, or null.
export function noteOwner(element) {
  return noteOwners.get(element) ?? null;
}

export function clearNotesOfOtherFields(input) {
  for (const [element, owner] of noteOwners) if (owner !== null && owner !== input) note(element, null);
}
