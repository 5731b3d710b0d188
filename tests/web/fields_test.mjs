// Every field of the record, as schema/readings.schema.json lists them, must be shown by the
// page's blocks, unless LEFT_OUT of fields.mjs says why it is not. The fields come from the
// schema, so a field added there is demanded here without a change to this file.
//
// A field is shown when its value reaches the screen: the blocks are laid out in headless
// Chromium by the page's own readingBlocks (which main.js shows) from the terminal program's
// --json record, and again with that one field changed to a value found nowhere else in
// them. The changed value must appear in its reading's block (a true or false field must
// change the block). A field that the code reads but never puts on the screen, or puts
// there only in a constant's place, fails here by name.
import { createRequire } from 'node:module';
import { join } from 'node:path';

import { openPage } from '../browser.mjs';
import { LEFT_OUT, leaves, resolve, schema, typesOf, valueAt } from './fields.mjs';
import { check, finish, native, root } from './support.mjs';

// Words whose record holds every field that the schema describes.
const SAMPLE = ['/t1990,5,3', '/sKATOH,JUNPEI', '/d3,20'];

function withValue(record, path, value) {
  const copy = structuredClone(record);
  let at = copy;
  for (const key of path.slice(0, -1)) {
    at = at[key];
  }
  at[path.at(-1)] = value;
  return copy;
}

// Values of the field's own type that the blocks do not already show: numbers, or upper-case
// letters (a name's letters must be); a list keeps its length, each entry changed, so that a
// block that lays out a list of one differently still shows it as it shows the sample's.
let markers = 0;
function freshNumber(shownText) {
  let number;
  do {
    markers += 1;
    number = 7000 + markers * 13;
  } while (shownText.includes(String(number)));
  return number;
}
function freshLetters() {
  markers += 1;
  return `QX${String.fromCharCode(65 + (markers % 26))}${String.fromCharCode(65 + (Math.floor(markers / 26) % 26))}Z`;
}
const numeric = (node) => typesOf(node).includes('integer') || typesOf(node).includes('number');

// The changed value of a field and what must then be seen, or for a truth value its other one
// and that the block changes.
function markerFor(node, current, shownText) {
  const types = typesOf(node);
  if (types.includes('boolean')) {
    return { value: !current, changes: true };
  }
  if (types.includes('array')) {
    const item = node.items ? resolve(node.items) : {};
    const value = (Array.isArray(current) && current.length > 0 ? current : [null]).map(() =>
      numeric(item) ? freshNumber(shownText) : freshLetters());
    return { value, shows: value.map(String) };
  }
  const value = numeric(node) ? freshNumber(shownText) : freshLetters();
  return { value, shows: [String(value)] };
}

const require = createRequire(join(root, 'package.json'));
const esbuild = require('esbuild');
const bundle = await esbuild.build({
  stdin: { contents: "export { readingBlocks } from './readings.js';\n", resolveDir: join(root, 'src', 'platform', 'web', 'page') },
  bundle: true,
  format: 'iife',
  globalName: 'pageBlocks',
  write: false,
  logLevel: 'error',
});

const { browser, page, complaints } = await openPage();
await page.setContent('<!DOCTYPE html><html lang="ja"><head><meta charset="utf-8"><title>blocks</title></head><body></body></html>');
await page.addScriptTag({ content: bundle.outputFiles[0].text });

// The blocks of each record, laid out in the browser: each block's reading, text and markup,
// and the texts it lays out a character a cell (a name's letters, each over its digit),
// read cell by cell: the letters of each part in order, then its digits.
const layOut = (records) =>
  page.evaluate((all) => all.map((record) => Object.fromEntries(
    globalThis.pageBlocks.readingBlocks(record).map((block) => [block.className.replace(/^reading /, ''), {
      text: block.textContent,
      html: block.outerHTML,
      cells: [...block.querySelectorAll('.spelled')].flatMap((part) => ['.letter', '.digit'].map((cell) =>
        [...part.querySelectorAll(cell)].map((c) => c.textContent).join(''))),
    }]),
  )), records);

const record = JSON.parse(native(['--json', ...SAMPLE]).stdout);
const [base] = await layOut([record]);
const shownText = Object.values(base).map((block) => block.text).join('\n');
const fields = leaves(schema).map(([path, node]) => ({ path, node, name: path.join('.') }));

await check('the blocks of the sample show no undefined value', () => {
  const bad = ['undefined', 'NaN', '[object Object]'].filter((word) => shownText.includes(word));
  return bad.length ? `the blocks show ${bad.join(', ')}: they read a field the record does not have` : '';
});

await check('the sample record holds every field of the schema', () => {
  const absent = fields.filter(({ path }) => valueAt(record, path) === undefined).map(({ name }) => name);
  return absent.length ? `vessarin --json ${SAMPLE.join(' ')} has no ${absent.join(', ')}; give SAMPLE words that fill them` : '';
});

// A field that the record lacks is not changed, and counts as not shown.
const present = fields.map(({ path }) => valueAt(record, path) !== undefined);
const changed = fields.map(({ path, node }) => markerFor(node, valueAt(record, path), shownText));
const laidOut = await layOut(fields.map(({ path }, index) => (present[index] ? withValue(record, path, changed[index].value) : record)));

// A field is shown when its changed value reaches the block of its reading (any block, for a
// field outside the readings).
function shown(index) {
  const { path } = fields[index];
  const { shows, changes } = changed[index];
  if (!present[index]) {
    return false;
  }
  const blocks = path.length > 1 && base[path[0]] ? [path[0]] : Object.keys(base);
  if (changes) {
    return blocks.some((key) => laidOut[index][key]?.html !== base[key].html);
  }
  const seen = (block, text) => block !== undefined && (block.text.includes(text) || block.cells.some((cells) => cells.includes(text)));
  return blocks.some((key) => shows.every((text) => seen(laidOut[index][key], text)));
}

await check('the blocks show every field of the record that they do not leave out on purpose', () => {
  const missing = fields.filter(({ name }, index) => !(name in LEFT_OUT) && !shown(index)).map(({ name }) => name);
  return missing.length
    ? `the page's blocks do not show ${missing.join(', ')} (from schema/readings.schema.json): show each in its reading's block ` +
        '(src/platform/web/page/readings.js), or name it in LEFT_OUT of tests/web/fields.mjs with the reason'
    : '';
});

await check('every field left out on purpose is a field the blocks indeed leave out', () => {
  const stale = fields.filter(({ name }, index) => name in LEFT_OUT && shown(index)).map(({ name }) => name);
  return stale.length ? `the blocks show ${stale.join(', ')}: take it off LEFT_OUT in tests/web/fields.mjs` : '';
});

await check('laying out the blocks reports no error', () => (complaints.length ? complaints.join('; ') : ''));

await browser.close();
finish('web-fields');
