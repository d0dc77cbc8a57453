// The method document, one link away from the worksheet and the results;
// Back returns to the view it was opened from.
import { $ } from './dom.js';
import { showSection } from './views.js';

export function showMethod(event) {
  event.preventDefault();
  const link = event.currentTarget;
  const from = ['worksheet', 'results'].find((s) => !$(s).hidden);
  showSection('method');
  $('method-heading').tabIndex = -1;
  $('method-heading').focus();
  $('method-return').onclick = () => {
    showSection(from);
    link.focus();
  };
}
