// The page's views, one shown at a time, and the Alt keys of the one shown.
// A new view is a section of the page and its id here.
import { $ } from './dom.js';

const VIEWS = ['worksheet', 'matrix', 'results', 'series', 'method'];

export function showSection(id) {
  for (const s of VIEWS) $(s).hidden = s !== id;
}

// Alt and a button's underlined letter press it, in the view that is shown,
// as the desktop's accelerators do; a dialog that is open keeps the keys.
// The physical key counts, not the character it types: Option with a
// letter types another character on a Mac ("ç" for C).
export function onAccelerator(event) {
  const letter = /^Key([A-Z])$/.exec(event.code || '');
  if (!event.altKey || event.ctrlKey || event.metaKey || !letter) return;
  if (document.querySelector('dialog[open]')) return;
  const wanted = 'Alt+' + letter[1];
  const view = VIEWS.map($).find((s) => !s.hidden);
  const button = view && [...view.querySelectorAll('button[aria-keyshortcuts]')]
    .find((b) => b.getAttribute('aria-keyshortcuts') === wanted && !b.disabled && !b.hidden);
  if (!button) return;
  event.preventDefault();
  button.focus();
  button.click();
}
