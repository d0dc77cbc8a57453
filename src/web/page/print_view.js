// What the browser prints of the results viewer.
import { $ } from './dom.js';
import { viewer } from './results.js';

// What the browser prints: each report in the viewer's font, its figure
// after it. Built whenever printing starts, by the Print button or the
// browser's own command.
export function buildPrintView() {
  const view = $('print-view');
  view.textContent = '';
  let from = 0;
  const report = (to) => {
    const block = document.createElement('div');
    block.className = 'printed-report';
    const pre = document.createElement('pre');
    pre.textContent = viewer.lines.slice(from, to).join('\n');
    block.append(pre);
    view.append(block);
    from = to;
    return block;
  };
  viewer.figures.forEach((f) => {
    const figure = document.createElement('figure');
    figure.innerHTML = f.svg;
    report(f.afterLine).append(figure);
  });
  if (from < viewer.lines.length) report(viewer.lines.length);
}
