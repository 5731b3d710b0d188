// Runs the page's WebAssembly module under node, through the npm package's interface as the
// page bundles it, on many command lines and compares what it composes with what the
// terminal program writes for the same words: standard output, standard error and the exit
// status. Also checks the page's record, its reading of links, its build and its shell
// quoting against sh.
import { spawnSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { decodeBase64, encodeBase64 } from '../../src/platform/web/page/base64.js';
import { commandLine, fieldsOfQuery, nameOf, paramsOf } from '../../src/platform/web/page/form.js';
import { COMMAND_LINES, compareStreams, streamsOf } from '../command_lines.mjs';
import { check, differ, finish, loadInterface, moduleBytes, moduleText, native, pagePath, root } from './support.mjs';

const core = await loadInterface();

// A reactor that needs nothing from its host, in a page that fits the size it promises.
await check('the module imports nothing and the page is at most 96 KiB', () => {
  const imports = WebAssembly.Module.imports(new WebAssembly.Module(moduleBytes()));
  const size = statSync(pagePath).size;
  return imports.length === 0 && size <= 96 * 1024 ? '' : `${imports.length} imports, ${size} bytes`;
});

function agree(words) {
  return compareStreams(native(words), streamsOf(core.run(words)));
}

const filler = (count, text) => text.repeat(count);

// The whole-program table, as the npm package's tests have it.
for (const words of COMMAND_LINES) {
  const name = words.length > 4 || words.some((w) => w.length > 60) ? `${words.length} words of ${words.reduce((n, w) => n + w.length, 0)} characters` : JSON.stringify(words);
  await check(name, () => agree(words));
}

await check('words beyond the input buffer are refused, not cut', () => {
  const got = core.run([`/s${filler(300000, 'A')}`]);
  return got.status === 2 && got.stream === 'error' && got.text === 'vessarin: Argument list too long\n' ? '' : `status ${got.status}`;
});

// The input holds 262,144 bytes: a word that fills it exactly, with its NUL, is the core's
// to judge (Linux itself refuses a word over 128 KiB, so the program is asked about the
// same word without its tail, which the scanner ignores); one byte more is refused.
await check('a word of exactly the input capacity is judged by the core, one byte more is not', () => {
  const capacity = 256 * 1024;
  const word = `/t1990,5,3,${filler(capacity - 12, '9')}`;
  const exact = core.run([word]);
  const want = native(['/t1990,5,3']).stdout;
  if (exact.status !== 0 || exact.text !== want) {
    return `exactly full: status ${exact.status}, ${differ(want, exact.text)}`;
  }
  // With --json the words no longer fit, and the page's record holds the page alone; the
  // same word refused names no field.
  const record = core.recordOf([word]);
  if (JSON.stringify(record) !== JSON.stringify({ page: want })) {
    return `recordOf: ${JSON.stringify(record).slice(0, 80)}`;
  }
  const thrown = (words) => {
    try {
      core.recordOf(words);
      return null;
    } catch (error) {
      return error;
    }
  };
  const refused = thrown([word.replace(',5,', ',0,')]);
  if (!(refused instanceof RangeError) || refused.field !== null || refused.tooLong !== false) {
    return `refused at the capacity: ${refused?.field} ${refused?.tooLong}`;
  }
  const over = core.run([`${word}9`]);
  const tooLong = thrown([`${word}9`]);
  return over.status === 2 && tooLong instanceof RangeError && tooLong.tooLong === true ? '' : `one byte more: status ${over.status}, ${tooLong}`;
});

// The record of `vessarin --json`, and the refused word and field, as the page reads them.
await check('read gives the terminal program\'s record, and names the refused word and field', () => {
  for (const words of [['/t1990,5,3', '/sKATOH,JUNPEI', '/d3,20'], ['/sKATOH,RHYTHM'], ['/d29,29']]) {
    const want = native(['--json', ...words]).stdout;
    const got = JSON.stringify(core.read(words));
    if (`${got}\n` !== want) {
      return `${words}: ${differ(want, `${got}\n`)}`;
    }
  }
  const REFUSED = [
    [['/t1990,13,1'], 0, 'month'], [['/d3,20', '/t1990,5'], 1, 'day'], [['/t32768,1,1'], 0, 'year'],
    [['/t1990,5,x'], 0, 'day'], [['/d0,1'], 0, 'birth_day'], [['/d3,'], 0, 'target_day'],
    [[`/s${filler(51, 'A')}`], 0, 'surname'], [[`/sA,${filler(50, 'B')}`], 0, 'given_name'],
    [['/d3,20', 'x'], 1, null], [['/q'], 0, null],
  ];
  for (const [words, index, field] of REFUSED) {
    try {
      core.read(words);
      return `${words} was read`;
    } catch (error) {
      if (!(error instanceof RangeError) || error.index !== index || error.field !== field || error.message !== native(words).stderr) {
        return `${words}: ${error.constructor.name} index ${error.index} field ${error.field}`;
      }
    }
  }
  return '';
});

// The fallback loops decode and encode as Node's own coder does, to the last byte of every
// length, and the module's 26 KB beyond one chunk of the encoder.
await check('the fallback base64 coder gives every byte', () => {
  const fromBase64 = Uint8Array.fromBase64;
  const toBase64 = Uint8Array.prototype.toBase64;
  delete Uint8Array.fromBase64;
  delete Uint8Array.prototype.toBase64;
  try {
    const texts = [moduleText(), moduleBytes().toString('base64'),
      ...['', 'A', 'AB', 'ABC', 'ABCD', '\u00ff\u0001'].map((t) => Buffer.from(t, 'latin1').toString('base64'))];
    for (const text of texts) {
      const got = Buffer.from(decodeBase64(`${text}\n`));
      if (!got.equals(Buffer.from(text, 'base64'))) {
        return `decoding ${text.slice(0, 20)}: ${got.length} bytes, last ${got.at(-1)}`;
      }
      const encoded = encodeBase64(new Uint8Array(got));
      if (encoded !== text) {
        return `encoding ${got.length} bytes: ${encoded.length} characters, ending ${encoded.slice(-8)}`;
      }
    }
    return '';
  } finally {
    if (fromBase64) {
      Uint8Array.fromBase64 = fromBase64;
    }
    if (toBase64) {
      Uint8Array.prototype.toBase64 = toBase64;
    }
  }
});

// A link's query read into the form's fields, as the command line reads its words: each
// word judged as the form would hold its fields, the core asked about a batch of a key's
// words at a time, however many, and a value that comes again in a row read once.
await check('a link fills the fields as the scanner reads its words', () => {
  const asked = [];
  const firstRefused = (words) => {
    asked.push(words);
    try {
      core.recordOf(words);
      return -1;
    } catch (error) {
      return error.index;
    }
  };
  const CASES = [
    ['?s=KATOH,JUNPEI', { 's-surname': 'KATOH', 's-given': 'JUNPEI' }],
    ['?s=KATOH,,JUNPEI', { 's-surname': 'KATOH', 's-given': '' }],
    ['?s=KATOH&s=,JUN&s=PEI', { 's-surname': 'KATOH', 's-given': 'JUNPEI' }],
    ['?s=%E5%8A%A0%E8%97%A4', { 's-surname': '', 's-given': '' }],
    ['?s=A%C3%A9B', { 's-surname': 'A', 's-given': '' }],
    ['?T=1990,5,3&t=2000,1,2', { 't-year': '2000', 't-month': '1', 't-day': '2' }],
    ['?d=3,20&d=32,1&d=5,5', { 'd-birth': '32', 'd-target': '1' }],
    ['?d=%203%20,%2020', { 'd-birth': '3', 'd-target': '20' }],
    // Trimmed first, then judged: the later word counts, or the refused one refuses.
    ['?t=%201990,5,3&t=2009,2,9', { 't-year': '2009', 't-month': '2', 't-day': '9' }],
    ['?d=3,%2020&d=0,5', { 'd-birth': '0', 'd-target': '5' }],
    ['?d=3,20&d=&d=%20,', { 'd-birth': '3', 'd-target': '20' }],
    ['?%74=1990,5,3', { 't-year': '1990', 't-month': '5', 't-day': '3' }],
    // Keys that name properties of every object are keys like any other, and not read.
    ['?constructor=1&__proto__=x&toString=2&t=1990,5,3&CONSTRUCTOR=1&hasOwnProperty=3', { 't-year': '1990', 't-month': '5', 't-day': '3' }],
    ['?tt=1&dd=2&ss=3&%E2%80%8Bt=4', {}],
    // Repeated and alternating values, each read as the word it is.
    ['?s=KA&s=KA&s=TOH,&s=JUN&s=JUN&s=,&s=PEI', { 's-surname': 'KAKATOH', 's-given': 'JUNJUN' }],
    ['?s=A,&s=A,&s=B', { 's-surname': 'A', 's-given': 'A' }],
    ['?d=3,20&d=3,20&d=3,%2020&d=4,21&d=3,20', { 'd-birth': '3', 'd-target': '20' }],
    ['?t=1990,5,3&t=1990,5,32&t=1990,5,32&t=2000,1,1', { 't-year': '1990', 't-month': '5', 't-day': '32' }],
  ];
  for (const [query, want] of CASES) {
    const { values } = fieldsOfQuery(paramsOf(query), firstRefused);
    if (JSON.stringify(values) !== JSON.stringify(want)) {
      return `${query}: ${JSON.stringify(values)}`;
    }
  }
  // A NUL ends a value, and is noted, also in a value that no longer counts: after a full
  // name, after a refused word, and in the key of a parameter that is no parameter.
  const NULS = [['?s=A%00B', true], ['?s=A,,&s=B%00', true], ['?d=0,1&d=3%00', true], ['?d=0,1&d=3,%2500', false],
    ['?x=%00&t=1', false], ['?s=A,,&s=B%0', false], ['?s=A,,&s=%00', true]];
  for (const [query, want] of NULS) {
    if (fieldsOfQuery(paramsOf(query), firstRefused).cut !== want) {
      return `${query}: the NUL is ${want ? 'not ' : ''}noted`;
    }
  }
  // Words beyond the first batch: the first refused one counts, wherever its batch is, and
  // no batch is more than the core's input holds.
  asked.length = 0;
  const days = Array.from({ length: 25000 }, (_, i) => `d=${(i % 31) + 1},${i % 30000}`);
  days.splice(23456, 0, 'd=3,32768');
  const late = fieldsOfQuery(paramsOf(`?${days.join('&')}`), firstRefused).values;
  if (late['d-target'] !== '32768' || asked.length < 2 || asked.some((words) => words.join('').length > 200 * 1024)) {
    return `a refused word late in many: ${JSON.stringify(late)}, ${asked.length} batches`;
  }
  asked.length = 0;
  const repeated = `?${'t=1990,5,3&d=3,20&'.repeat(100000)}t=2009,2,9`;
  const { values } = fieldsOfQuery(paramsOf(repeated), firstRefused);
  if (values['t-year'] !== '2009' || JSON.stringify(asked) !== '[["/t1990,5,3"]]') {
    return `100,000 repeated parameters: ${JSON.stringify(values)}, the core asked ${JSON.stringify(asked)}`;
  }
  // The last word of a key is its answer unless an earlier one is refused, so it is never
  // judged: a key given once costs no call, refused or not.
  asked.length = 0;
  const once = fieldsOfQuery(paramsOf('?t=1990,5,32&s=KATOH&d=3,20'), firstRefused).values;
  if (once['t-day'] !== '32' || asked.length !== 0) {
    return `one word a key: ${JSON.stringify(once)}, the core asked ${JSON.stringify(asked)}`;
  }
  // The core names the first refused word of many: the page trusts that index.
  const many = Array.from({ length: 5000 }, (_, i) => `/d${(i % 31) + 1},${i}`);
  many.splice(3210, 0, '/d0,1');
  if (firstRefused(many) !== 3210) {
    return `the first refused of 5,001 words is named ${firstRefused(many)}`;
  }
  return nameOf(['KATOH\u202e,JUNPEI']).join() === 'KATOH,' ? '' : 'a character of three bytes did not end the name';
});

// The build puts the kana library's licence in an HTML comment, which -- would end early.
await check('the build refuses a licence that holds --', () => {
  const tree = mkdtempSync(join(tmpdir(), 'vessarin-build-'));
  try {
    const web = join(tree, 'src', 'platform', 'web');
    mkdirSync(join(tree, 'node_modules'), { recursive: true });
    cpSync(join(root, 'src', 'platform', 'web', 'page'), join(web, 'page'), { recursive: true });
    cpSync(join(root, 'src', 'platform', 'web', 'build.mjs'), join(web, 'build.mjs'));
    cpSync(join(root, 'src', 'platform', 'npm', 'vessarin.js'), join(tree, 'src', 'platform', 'npm', 'vessarin.js'));
    // The build takes the program's version from project(VERSION), through the npm build's programVersion.
    cpSync(join(root, 'src', 'platform', 'npm', 'build.mjs'), join(tree, 'src', 'platform', 'npm', 'build.mjs'));
    cpSync(join(root, 'CMakeLists.txt'), join(tree, 'CMakeLists.txt'));
    cpSync(join(root, 'node_modules', 'wanakana'), join(tree, 'node_modules', 'wanakana'), { recursive: true });
    symlinkSync(join(root, 'node_modules', 'esbuild'), join(tree, 'node_modules', 'esbuild'));
    writeFileSync(join(tree, 'package.json'), readFileSync(join(root, 'package.json')));
    const wasm = join(tree, 'vessarin.wasm');
    writeFileSync(wasm, moduleBytes());
    const build = () => spawnSync(process.execPath, [join(web, 'build.mjs'), wasm, join(tree, 'out.html')], { encoding: 'utf8' });
    const plain = build();
    if (plain.status !== 0) {
      return `the copied tree does not build: ${plain.stderr.slice(0, 200)}`;
    }
    writeFileSync(join(tree, 'node_modules', 'wanakana', 'LICENSE'), 'The MIT License -- with a double hyphen\n');
    const refused = build();
    return refused.status !== 0 && /licence/.test(refused.stderr) ? '' : `status ${refused.status}: ${refused.stderr.slice(0, 200)}`;
  } finally {
    rmSync(tree, { recursive: true, force: true });
  }
});

// Random command lines from the pieces the scanner looks at, with a fixed seed so that a
// failure can be repeated.
let seed = 20261220;
function random(n) {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed % n;
}
const PIECES = ['/', '-', 't', 'T', 's', 'S', 'd', 'D', 'x', ',', ',', '0', '1', '2', '3', '9', '12', '31', '32',
  '1990', '32767', '32768', 'KATOH', 'junpei', 'AEIOU', ' ', '.', '？', '１', 'Ａ', '--help', '-?', '/?', '--version'];
function randomWord() {
  let word = random(4) === 0 ? '' : ['/t', '/s', '/d', '-T', '-S', '-D'][random(6)];
  for (let i = random(7); i > 0; --i) {
    word += PIECES[random(PIECES.length)];
  }
  return word;
}
await check('600 random command lines', () => {
  for (let i = 0; i < 600; ++i) {
    const words = Array.from({ length: 1 + random(4) }, randomWord);
    const problem = agree(words);
    if (problem) {
      return `${JSON.stringify(words)}: ${problem}`;
    }
  }
  return '';
});

// The command line the page shows must give a POSIX shell exactly the page's words.
const HOSTILE = [
  '/t1990,5,3',
  '/sKATOH JUNPEI',
  "/s'; rm -rf ~; '",
  '/s$(touch pwned)`id`',
  '/s*?[a]{b,c}~#!',
  '/s\\";|&<>',
  "/s''",
  '/d3,20 ; echo',
  '/s',
  '/s加藤',
  '/sKATOH  JUNPEI\u00a0\u200b',
  '/s👩\u200d💻',
  // Unquoted, sh expands these to the names of files (/sbin /srv /sys).
  '/s*',
  '/t1990,5,3*',
  '/s?',
];
await check('shell quoting gives sh the same words', () => {
  const line = commandLine(HOSTILE);
  const script = `${line.replace(/^vessarin/, "printf '%s\\0'")}`;
  const run = spawnSync('sh', ['-c', script], { encoding: 'utf8' });
  const got = run.stdout.split('\0').slice(0, -1);
  return got.length === HOSTILE.length && got.every((w, i) => w === HOSTILE[i]) ? '' : `sh read ${JSON.stringify(got)}`;
});

// A terminal or line editor acts on these before the shell reads the pasted line (^U
// erases the command typed so far, so that `vessarin '/sKATOH^Utouch pwned #'` runs
// touch), or shows the line in another order: no command line is shown for such a word.
const UNQUOTABLE = ['\u0015touch pwned #', '\t', '\n', '\r', '\u0007\u001b[31m', '\u007f', '\u0085', '\u009b', '\u202e', '\u2066', '\u2028',
  '\u200e', '\u200f', '\u061c', '\u2029', '\u2069'];
await check('no command line for a word that holds a control character', () => {
  const shown = UNQUOTABLE.filter((text) => commandLine(['/t1990,5,3', `/sKATOH${text}`]) !== null);
  return shown.length === 0 ? '' : `a command line is shown for ${JSON.stringify(shown)}`;
});

finish('web-module');
