// The figure of one analysis, drawn as SVG from the core's figure data.

// The figure's two layouts: its panels side by side, and, for a narrow
// screen, one above the other with text as large as the page's.
const FIGURE_LAYOUTS = {
  wide: { width: 960, font: 12, titleFont: 13, plotH: 260, panels: [{ x: 60, w: 380 }, { x: 540, w: 380 }] },
  narrow: { width: 340, font: 16, titleFont: 17, plotH: 190, panels: [{ x: 30, w: 290 }, { x: 30, w: 290 }] },
};

function escapeXml(text) {
  return String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c]));
}

// A text's lines, wrapped at blanks to `columns` characters.
function wrapText(line, columns) {
  const lines = [];
  let rest = line;
  while (rest.length > columns) {
    const cut = rest.lastIndexOf(' ', columns);
    const at = cut > 0 ? cut : columns;
    lines.push(rest.slice(0, at));
    rest = rest.slice(at).trimStart();
  }
  lines.push(rest);
  return lines;
}

// Ticks from `low` to `high`, a round step apart, at most `most` of them.
function tickValues(low, high, most) {
  const span = high - low;
  let step = Math.pow(10, Math.floor(Math.log10(span / 4)));
  for (const factor of [2, 2.5, 2]) if (span / step > most) step *= factor;
  const ticks = [];
  for (let t = Math.ceil(low / step) * step; t <= high + 1e-12; t += step) ticks.push(Number(t.toPrecision(6)));
  return ticks;
}

// The figure of one analysis, drawn from the core's figure data: on the
// left (or above) the case against the controls' standard normal curve with
// its tail, on the right (or below) the trials' effect sizes.
export function figureSvg(data, number, layoutName = 'wide') {
  const L = FIGURE_LAYOUTS[layoutName];
  const stacked = layoutName === 'narrow';
  const width = L.width;
  const font = L.font, lineH = Math.round(font * 1.5);
  const columns = (px) => Math.floor(px / (font * 0.62));
  const out = [];
  const text = (x, y, t, attrs = '') => out.push(`<text x="${x.toFixed(1)}" y="${y.toFixed(1)}" ${attrs}>${escapeXml(t)}</text>`);
  const titleId = `fig${number}-${layoutName}-title`;
  out.push(`<svg xmlns="http://www.w3.org/2000/svg" class="figure-${layoutName}" viewBox="0 0 ${width} HEIGHT" width="${width}" height="HEIGHT" role="img" aria-labelledby="${titleId}" font-family="DejaVu Sans, Arial, sans-serif" font-size="${font}">`);
  out.push(`<title id="${titleId}">${escapeXml(data.leftTitle + '; ' + data.rightTitle)}</title>`);
  out.push('');
  const plotH = L.plotH;

  // A panel's frame: its title above the plot; below the axis, the tick
  // labels, the axis's title and the panel's note. Returns its bottom.
  const framePanel = (panel, top, title, axisTitle, note, extraBelow) => {
    const base = top + plotH;
    text(panel.x + panel.w / 2, top - 20, title, `text-anchor="middle" font-weight="bold" font-size="${L.titleFont}"`);
    out.push(`<line x1="${panel.x}" y1="${base}" x2="${panel.x + panel.w}" y2="${base}" stroke="#000"/>`);
    let y = base + font + 6 + extraBelow + lineH;
    text(panel.x + panel.w / 2, y, axisTitle, 'text-anchor="middle" font-style="italic"');
    for (const line of wrapText(note, columns(panel.w))) {
      y += lineH;
      text(panel.x, y, line);
    }
    return y;
  };

  // Left panel: the standard normal density over the core's range, -R..R;
  // an effect size or limit further out is drawn at the axis's end.
  const P0 = L.panels[0];
  const top0 = 50, base0 = top0 + plotH;
  const R = data.leftRange;
  const lx = (v) => P0.x + ((v + R) / (2 * R)) * P0.w;
  const density = (z) => Math.exp(-z * z / 2) / Math.sqrt(2 * Math.PI);
  const ly = (d) => base0 - (d / 0.42) * plotH;
  const clampLeft = (v) => Math.max(-R, Math.min(R, v));
  const z = clampLeft(data.effectSize);
  const tail = [];
  const from = data.caseBelow ? -R : z, to = data.caseBelow ? z : R;
  tail.push(`${lx(from).toFixed(1)},${base0}`);
  for (let k = 0; k <= 100; ++k) { const v = from + (to - from) * k / 100; tail.push(`${lx(v).toFixed(1)},${ly(density(v)).toFixed(1)}`); }
  tail.push(`${lx(to).toFixed(1)},${base0}`);
  out.push(`<polygon points="${tail.join(' ')}" fill="#9ab7d9"/>`);
  const curve = [];
  for (let k = 0; k <= 200; ++k) { const v = -R + (2 * R * k) / 200; curve.push(`${lx(v).toFixed(1)},${ly(density(v)).toFixed(1)}`); }
  out.push(`<polyline points="${curve.join(' ')}" fill="none" stroke="#000" stroke-width="1.5"/>`);
  const leftStep = (R > 6 ? 2 : 1) * (stacked ? 2 : 1);
  for (let t = -Math.floor(R / leftStep) * leftStep; t <= R; t += leftStep) {
    out.push(`<line x1="${lx(t)}" y1="${base0}" x2="${lx(t)}" y2="${base0 + 5}" stroke="#000"/>`);
    text(lx(t), base0 + font + 6, String(t), 'text-anchor="middle"');
  }
  out.push(`<line x1="${lx(z).toFixed(1)}" y1="${top0}" x2="${lx(z).toFixed(1)}" y2="${base0}" stroke="#b00000" stroke-width="2"/>`);
  const markerRight = (lx(z) - P0.x) > P0.w / 2;
  text(lx(z) + (markerRight ? -4 : 4), top0 + font, data.caseMarkerText, `fill="#b00000" text-anchor="${markerRight ? 'end' : 'start'}"`);
  let bracket = 0;
  if (data.hasLower || data.hasUpper) {
    const lo = data.hasLower ? clampLeft(data.effectLower) : -R;
    const hi = data.hasUpper ? clampLeft(data.effectUpper) : R;
    bracket = 14;
    const y = base0 + font + 6 + bracket;
    out.push(`<line x1="${lx(lo).toFixed(1)}" y1="${y}" x2="${lx(hi).toFixed(1)}" y2="${y}" stroke="#b00000" stroke-width="2"/>`);
    // A limit beyond the axis's end runs off it, as an open one does.
    if (data.hasLower && Math.abs(data.effectLower) <= R) out.push(`<line x1="${lx(lo).toFixed(1)}" y1="${y - 5}" x2="${lx(lo).toFixed(1)}" y2="${y + 5}" stroke="#b00000" stroke-width="2"/>`);
    if (data.hasUpper && Math.abs(data.effectUpper) <= R) out.push(`<line x1="${lx(hi).toFixed(1)}" y1="${y - 5}" x2="${lx(hi).toFixed(1)}" y2="${y + 5}" stroke="#b00000" stroke-width="2"/>`);
  }
  const bottom0 = framePanel(P0, top0, data.leftTitle, data.leftAxisTitle, data.percentText, bracket);

  // Right panel: the histogram of the trials, over the core's range, with
  // the effect size and its limits.
  const P1 = L.panels[1];
  const top1 = stacked ? bottom0 + 60 : top0, base1 = top1 + plotH;
  const h = data.histogram;
  const rx = (v) => P1.x + ((v - data.rightLow) / (data.rightHigh - data.rightLow)) * P1.w;
  if (h.counts.length && h.high > h.low) {
    const most = Math.max(...h.counts);
    const binWidth = (h.high - h.low) / h.counts.length;
    const bars = [];
    h.counts.forEach((count, k) => {
      const barH = (count / most) * plotH;
      const x0 = rx(h.low + k * binWidth), x1 = rx(h.low + (k + 1) * binWidth);
      bars.push(`M${x0.toFixed(2)},${base1}v${(-barH).toFixed(2)}H${x1.toFixed(2)}v${barH.toFixed(2)}z`);
    });
    out.push(`<path d="${bars.join('')}" fill="#c9c9c9" stroke="#777" stroke-width="0.3"/>`);
  }
  for (const t of tickValues(data.rightLow, data.rightHigh, stacked ? 4 : 8)) {
    out.push(`<line x1="${rx(t).toFixed(1)}" y1="${base1}" x2="${rx(t).toFixed(1)}" y2="${base1 + 5}" stroke="#000"/>`);
    text(rx(t), base1 + font + 6, String(t), 'text-anchor="middle"');
  }
  const mark = (v, dash) => out.push(`<line x1="${rx(v).toFixed(1)}" y1="${top1}" x2="${rx(v).toFixed(1)}" y2="${base1}" stroke="#b00000" stroke-width="2"${dash ? ' stroke-dasharray="6 4"' : ''}/>`);
  mark(data.effectSize, false);
  if (data.hasLower) mark(data.effectLower, true);
  if (data.hasUpper) mark(data.effectUpper, true);
  const bottom1 = framePanel(P1, top1, data.rightTitle, data.rightAxisTitle, data.effectSizeText, 0);

  // The caption's lines, wrapped at blanks to the figure's width.
  const captionLines = data.caption.flatMap((line) => wrapText(line, columns(width - 40)));
  const captionTop = Math.max(bottom0, bottom1) + 2 * lineH;
  captionLines.forEach((line, k) => text(20, captionTop + lineH * k, line));
  const height = Math.ceil(captionTop + lineH * (captionLines.length - 1) + font);
  out[0] = out[0].replaceAll('HEIGHT', String(height));
  out[2] = `<rect width="${width}" height="${height}" fill="#fff"/>`;
  out.push('</svg>');
  return out.join('');
}
