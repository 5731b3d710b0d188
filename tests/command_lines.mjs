// Shared by the tests that hold an interface to the WebAssembly module against the terminal
// program (the npm package's and the web page's): the program and what it does, the
// whole-program table of command lines, and the comparison of what run gives with what the
// program writes.
import { spawnSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { differ } from './harness.mjs';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..');
export const program = process.env.VESSARIN ?? join(root, 'build', 'vessarin');

// What the terminal program does with these words in a UTF-8 console.
export function native(words) {
  const run = spawnSync(program, words, { env: { LC_ALL: 'C.UTF-8' }, maxBuffer: 1 << 26 });
  if (run.error) {
    throw run.error;
  }
  return { status: run.status, stdout: run.stdout.toString('utf8'), stderr: run.stderr.toString('utf8') };
}

const filler = (count, text) => text.repeat(count);
// Linux takes a word of up to 128 KiB, its terminating NUL included.
const LONGEST = 131071;

// The whole-program table: readings, masters, help words, rejected words, hostile and
// oversized words, as the terminal program's own tests have them.
export const COMMAND_LINES = [
  ['/t1990,5,3', '/sKATOH,JUNPEI', '/d3,20'],
  ['/d3,20', '/sKATOH,JUNPEI', '/t1990,5,3'],
  ['/t1990,5,3'],
  ['/sKATOH,JUNPEI'],
  ['/d3,20'],
  ['/t1990,9,1'],
  ['/t2002,7,29'],
  ['/t1990,2,31'],
  ['/t19a0,5,3'],
  ['/sITOH,KEN'],
  ['/sNAKAMURA,HIKARU'],
  ['/sAEIOU,EOU'],
  ['/sKATOH,RHYTHM'],
  ['/sKATOH,', '/sJUNPEI'],
  ['/sKATOH', '/sJUNPEI'],
  ['/skatoh.junpei'],
  ['/sA,B,C'],
  ['/sA,B,', '/sKATOH'],
  ['/s'],
  ['/s,'],
  ['-T1990,5,3'],
  ['-s', '-D1,0'],
  ['/t0,1,1'],
  ['/t32767,12,31'],
  ['/d31,0'],
  ['/d15,100'],
  ['/d1,32767'],
  ['/t1990,5,3,9'],
  ['/t1990,05,03x'],
  ['/s加藤,純平'],
  ['/sKATOH、JUNPEI'],
  ['/d3,20日'],
  ['/sKATOH\uD800JUNPEI'],
  ['/t1990,5,3\uDFFF'],
  ['/s👩‍💻,KEN'],
  ['--help'],
  ['/t1990,5,3', '-?'],
  ['/?'],
  ['x', '/?'],
  ['--version'],
  ['/d3,20', '--version', '-?'],
  ['x', '--version', '--help'],
  // A help word gives the usage text and a line for each word it does not show, --json or
  // not; a rejected command line gives the usage text alone, on standard error.
  ['--json', '/?'],
  ['/x', '--json'],
  ['--HELP'],
  ['-h'],
  ['--help=1'],
  [],
  [''],
  ['/d3,20', ''],
  ['x'],
  ['/x'],
  ['/'],
  ['-'],
  ['/h'],
  ['/t1987,13,1'],
  ['/t1987,0,5'],
  ['/t1987,12,32'],
  ['/t1987,5'],
  ['/t1987'],
  ['/tabc'],
  ['/t,5,3'],
  ['/t 1990,5,3'],
  ['/d32,5'],
  ['/d0,5'],
  ['/d15'],
  ['/t32768,1,1'],
  ['/d15,32768'],
  ['/t１９９０,5,3'],
  ['/t1990,5,3', 'x'],
  ['/d3,20', '/q'],
  [`/s${filler(50, 'A')}`],
  [`/s${filler(51, 'A')}`],
  [`/s${filler(50, 'A')},${filler(49, 'B')}`],
  [`/s${filler(50, 'A')},${filler(50, 'B')}`],
  [`/s${filler(LONGEST - 2, 'A')}`],
  [`/s${filler(LONGEST - 2, ',')}`],
  [`/t1990,5,3,${filler(LONGEST - 11, '9')}`],
  [`/t${filler(LONGEST - 6, '1')},1,1`],
  [`/t${filler(LONGEST - 12, '0')}1990,5,3`],
  [`/s${filler(40000, '純')}`],
  Array(30000).fill('/d3,20'),
  Array(30000).fill('/s'),
  [...Array(29999).fill('/d3,20'), 'x'],
  [`/s${filler(100000, 'A')}`],
  [`/t1990,5,3,${filler(100000, '9')}`],
  [...Array(29999).fill('/s'), 'x'],
];

// What run gives, as the terminal program's streams.
export function streamsOf(result) {
  const [stdout, stderr] = result.stream === 'output' ? [result.text, ''] : ['', result.text];
  return { status: result.status, stdout, stderr };
}

// The first difference of two runs' status and streams, or nothing.
export function compareStreams(want, got) {
  if (got.status !== want.status) {
    return `status ${got.status}, expected ${want.status}`;
  }
  return differ(want.stdout, got.stdout) || differ(want.stderr, got.stderr);
}
