// Runs the page's WebAssembly module under node on many command lines and compares what it
// composes with what the terminal program writes for the same words: standard output,
// standard error and the exit status. Also checks the page's shell quoting against sh.
import { spawnSync } from 'node:child_process';
import { statSync } from 'node:fs';

import { loadCore } from '../../src/platform/web/page/core.js';
import { commandLine } from '../../src/platform/web/page/form.js';
import { check, differ, finish, moduleBytes, native, pagePath } from './support.mjs';

const core = loadCore(moduleBytes());

// A reactor that needs nothing from its host, in a page that fits the size it promises.
await check('the module imports nothing and the page is at most 64 KiB', () => {
  const imports = WebAssembly.Module.imports(new WebAssembly.Module(moduleBytes()));
  const size = statSync(pagePath).size;
  return imports.length === 0 && size <= 64 * 1024 ? '' : `${imports.length} imports, ${size} bytes`;
});

function agree(words) {
  const want = native(words);
  const got = core.run(words);
  if (got.status !== want.status) {
    return `status ${got.status}, expected ${want.status}`;
  }
  const [out, err] = got.stream === 'output' ? [got.text, ''] : ['', got.text];
  return differ(want.stdout, out) || differ(want.stderr, err);
}

const filler = (count, text) => text.repeat(count);

// Command lines as the terminal tests have them: readings, masters, help words, rejected
// words, and non-ASCII text inside each option.
const CASES = [
  ['/t1990,5,3', '/sKATOH,JUNPEI', '/d3,20'],
  ['/d3,20', '/sKATOH,JUNPEI', '/t1990,5,3'],
  ['/t1990,9,1'],
  ['/t2002,7,29'],
  ['/sITOH,KEN'],
  ['/sNAKAMURA,HIKARU'],
  ['/sAEIOU,EOU'],
  ['/sKATOH,RHYTHM'],
  ['/sKATOH,', '/sJUNPEI'],
  ['/skatoh.junpei'],
  ['/s'],
  ['-T1990,5,3'],
  ['/t0,1,1'],
  ['/t32767,12,31'],
  ['/d31,0'],
  ['/d1,32767'],
  ['/t1990,5,3,9'],
  ['/t1990,05,03x'],
  ['/s加藤,純平'],
  ['/sKATOH、JUNPEI'],
  ['/d3,20日'],
  ['--help'],
  ['/t1990,5,3', '-?'],
  ['/?'],
  ['--version'],
  ['x', '--version', '--help'],
  [],
  [''],
  ['x'],
  ['/x'],
  ['/'],
  ['-'],
  ['/t1987,13,1'],
  ['/t1987,5'],
  ['/tabc'],
  ['/t 1990,5,3'],
  ['/d32,5'],
  ['/d0,5'],
  ['/d15'],
  ['/t32768,1,1'],
  ['/d15,32768'],
  ['/t１９９０,5,3'],
  [`/s${filler(50, 'A')}`],
  [`/s${filler(51, 'A')}`],
  [`/s${filler(50, 'A')},${filler(49, 'B')}`],
  [`/s${filler(50, 'A')},${filler(50, 'B')}`],
  ['/t1990,5,3', 'x'],
  ['/d3,20', '/q'],
  [`/s${filler(100000, 'A')}`],
  [`/t1990,5,3,${filler(100000, '9')}`],
  [`/s${filler(40000, '純')}`],
  Array(30000).fill('/d3,20'),
  [...Array(29999).fill('/s'), 'x'],
];
for (const words of CASES) {
  const name = words.length > 4 || words.some((w) => w.length > 60) ? `${words.length} words of ${words.reduce((n, w) => n + w.length, 0)} characters` : JSON.stringify(words);
  await check(name, () => agree(words));
}

await check('words beyond the input buffer are refused, not cut', () => {
  const got = core.run([`/s${filler(300000, 'A')}`]);
  return got.status === -1 && got.text === '' ? '' : `status ${got.status}`;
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
const UNQUOTABLE = ['\u0015touch pwned #', '\t', '\n', '\r', '\u0007\u001b[31m', '\u007f', '\u0085', '\u009b', '\u202e', '\u2066', '\u2028'];
await check('no command line for a word that holds a control character', () => {
  const shown = UNQUOTABLE.filter((text) => commandLine(['/t1990,5,3', `/sKATOH${text}`]) !== null);
  return shown.length === 0 ? '' : `a command line is shown for ${JSON.stringify(shown)}`;
});

finish('web-module');
