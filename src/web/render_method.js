// Renders docs/METHOD.md as the page's method section, at build time, with
// Debian's marked: headings one level down (the page has its own title) and
// their ids, and the links between them, prefixed so that they cannot meet
// the page's own ids.
//   node render_method.js METHOD.md OUTPUT
'use strict';
const fs = require('node:fs');
const { marked } = require('marked');

const [source, output] = process.argv.slice(2);
const html = marked.parse(fs.readFileSync(source, 'utf8'), { headerIds: true, headerPrefix: 'method-', mangle: false })
  .replace(/<(\/?)h([1-5])\b/g, (tag, slash, level) => `<${slash}h${Number(level) + 1}`)
  .replace(/href="#([^"]+)"/g, 'href="#method-$1"');
fs.writeFileSync(output, html);
