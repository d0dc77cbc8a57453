import { $ } from './dom.js';

// The column dialog of Import Controls and of Case Series: a choice of
// column for each of the core's choices (Y1, Y2, the covariates; a case's
// id), each column offered once. Resolves to {values: a column or '' for
// each choice, y1, y2, covariates} or null.
export function chooseColumns(opened) {
  const dialog = $('import-dialog');
  $('import-title').textContent = opened.title;
  $('import-intro').textContent = opened.intro;
  const holder = $('import-columns');
  holder.textContent = '';
  const selects = opened.choices.map((choice, k) => {
    const label = document.createElement('label');
    label.textContent = choice.label.replace('&', '');
    const select = document.createElement('select');
    select.id = `import-choice-${k}`;
    if (choice.optional) select.add(new Option(opened.none, ''));
    // A choice that must be made and has no column yet waits, empty, for one.
    else if (choice.preset === '') select.add(new Option('', ''));
    select.required = !choice.optional;
    for (const header of opened.headers) select.add(new Option(header, header));
    select.value = choice.preset;
    label.appendChild(select);
    holder.appendChild(label);
    return select;
  });
  const offerOnce = () => {
    for (const select of selects)
      for (const option of select.options)
        option.disabled = option.value !== '' && selects.some((other) => other !== select && other.value === option.value);
  };
  selects.forEach((select) => select.addEventListener('change', offerOnce));
  offerOnce();
  // Enter on a choice accepts the dialog, as its default button.
  const enter = (event) => {
    if (event.key === 'Enter' && event.target instanceof HTMLSelectElement) { event.preventDefault(); $('import-ok').click(); }
  };
  dialog.addEventListener('keydown', enter);
  return new Promise((resolve) => {
    dialog.addEventListener('close', () => {
      dialog.removeEventListener('keydown', enter);
      if (dialog.returnValue !== 'ok') { resolve(null); return; }
      const values = selects.map((s) => s.value);
      resolve({ values, y1: values[0], y2: values[1], covariates: values.slice(2).filter((v) => v !== '') });
    }, { once: true });
    dialog.returnValue = '';
    dialog.showModal();
    selects[0].focus();
  });
}
