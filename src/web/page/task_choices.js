// The choices of each task's own test: whether the report adds the tests
// and the criteria for a dissociation, and for each task whether a high
// score is impaired. Settings, not patient data: kept in local storage
// under their own key for every visit, and left by Clear Data.
import { $ } from './dom.js';
import { sheet } from './state.js';

const TASK_CHOICES_KEY = 'tarnwick.taskChoices';

function highBox(task) { return $(`high-is-impaired-${task + 1}`); }

// As the core takes them: {report, highIsImpaired: [Y1, Y2]}.
export function taskChoices() {
  return { report: $('dissociation').checked, highIsImpaired: [0, 1].map((t) => highBox(t).checked) };
}

// Each task's box is named by the task, as the grid names it.
export function nameTask(row, name) {
  if (row > 1) return;
  $(`high-is-impaired-${row + 1}-name`).textContent = name.trim() === '' ? `Y${row + 1}` : name;
}

export function nameTasks() {
  for (const t of [0, 1]) {
    const cell = $(`cell-${t}-1`);
    nameTask(t, cell ? cell.value : sheet.cells[t][0]);
  }
}

function keepTaskChoices() {
  try {
    localStorage.setItem(TASK_CHOICES_KEY, JSON.stringify(taskChoices()));
  } catch (e) { /* a browser that keeps nothing starts from the defaults */ }
}

function restoreTaskChoices() {
  let kept = null;
  try {
    kept = JSON.parse(localStorage.getItem(TASK_CHOICES_KEY));
  } catch (e) { /* nothing kept, or damaged: the defaults */ }
  if (!kept) return;
  $('dissociation').checked = kept.report === true;
  for (const t of [0, 1]) highBox(t).checked = Array.isArray(kept.highIsImpaired) && kept.highIsImpaired[t] === true;
}

export function setUpTaskChoices() {
  restoreTaskChoices();
  nameTasks();
  for (const id of ['dissociation', 'high-is-impaired-1', 'high-is-impaired-2'])
    $(id).addEventListener('change', keepTaskChoices);
}
