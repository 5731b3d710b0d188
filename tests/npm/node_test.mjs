// The package as a Node.js user meets it: the packed tarball installed offline into an
// empty project, imported by its name from an ES module, and its bin run through
// `npx --no-install vessarin`. `run` and the bin must give exactly what the terminal program
// gives for the same words: standard output, standard error and the exit status; `read` must
// give the object of its --json document, or refuse the words as its record does.
import { spawnSync } from 'node:child_process';
import { closeSync, openSync, readFileSync, readSync, writeFileSync, writeSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { COMMAND_LINES as CASES, compareStreams as compare, streamsOf } from '../command_lines.mjs';
import { check, differ, finish, importPackage, installPackage, native, npmEnvironment, program } from './support.mjs';

const project = installPackage();
const vessarin = await importPackage(project);
const environment = { ...npmEnvironment(project), LC_ALL: 'C.UTF-8' };

const agree = (words) => compare(native(words), streamsOf(vessarin.run(words)));

const filler = (count, text) => text.repeat(count);
// Linux takes a word of up to 128 KiB, its terminating NUL included.
const LONGEST = 131071;

await check('the interface is isReadingRefused, read, run, version and nothing else', () => {
  const names = Object.keys(vessarin).sort().join(' ');
  return names === 'isReadingRefused read run version' ? '' : `exports ${names}`;
});

// The type guard holds for read's refusals alone, not for other errors or values.
await check('isReadingRefused tells a refusal from other errors', () => {
  let refusal;
  try {
    vessarin.read(['/t1990,13,3']);
  } catch (error) {
    refusal = error;
  }
  const others = [new RangeError('x'), new TypeError('x'), Object.assign(new Error('x'), { index: 0, field: null }), null, 'x'];
  return vessarin.isReadingRefused(refusal) && !others.some((value) => vessarin.isReadingRefused(value)) ? '' : 'it does not';
});

await check('version is the terminal program\'s', () => {
  const line = native(['--version']).stdout;
  return vessarin.version === '1.00' && line === `vessarin ${vessarin.version}\n` ? '' : `${vessarin.version} against ${line}`;
});

// What read gives, as an object or as the refusal it throws.
function readOf(words) {
  try {
    return { record: vessarin.read(words) };
  } catch (error) {
    if (!(error instanceof RangeError)) {
      throw error;
    }
    return { refusal: { message: error.message, index: error.index, field: error.field } };
  }
}
const USAGE = native([]).stderr;

// read against `vessarin --json WORDS`: the same record for an accepted command line; for
// any other, a refusal with the usage text.
function readAgrees(words) {
  const want = native([...words, '--json']);
  const got = readOf(words);
  if (want.status === 0 && want.stdout.startsWith('{')) {
    if (!got.record) {
      return `read refused the words at ${got.refusal.index}`;
    }
    return differ(JSON.stringify(JSON.parse(want.stdout)), JSON.stringify(got.record)) || differ(vessarin.run(words).text, got.record.page);
  }
  return got.refusal ? differ(USAGE, got.refusal.message) : `read gave a record where the program gives status ${want.status}`;
}

for (const words of CASES) {
  const name = words.length > 4 || words.some((w) => w.length > 60)
    ? `${words.length} words of ${words.reduce((n, w) => n + w.length, 0)} characters`
    : JSON.stringify(words);
  await check(`run ${name}`, () => agree(words));
  await check(`read ${name}`, () => readAgrees(words));
}

// Random command lines from the pieces the scanner looks at, with a fixed seed so that a
// failure can be repeated.
let seed = 20261220;
function random(n) {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed % n;
}
const PIECES = ['/', '-', '--json', 't', 'T', 's', 'S', 'd', 'D', 'x', ',', ',', ',', '0', '1', '2', '3', '5', '9', '12', '13',
  '31', '32', '1990', '32767', '32768', 'KATOH', 'junpei', 'AEIOU', 'RHYTHM', ' ', '.', '?', '？', '１', 'Ａ', 'ー',
  '--help', '-?', '/?', '--version'];
function randomWord() {
  let word = random(5) === 0 ? '' : ['/t', '/s', '/d', '-T', '-S', '-D', '/t', '/d'][random(8)];
  for (let i = random(8); i > 0; --i) {
    word += PIECES[random(PIECES.length)];
  }
  return word;
}
await check('run and read on 1000 random command lines', () => {
  for (let i = 0; i < 1000; ++i) {
    const words = Array.from({ length: random(5) }, randomWord);
    const problem = agree(words) || readAgrees(words);
    if (problem) {
      return `${JSON.stringify(words)}: ${problem}`;
    }
  }
  return '';
});

// The module takes 256 KiB of words, a NUL byte after each, and 32,768 words. Up to there
// run is the terminal program; beyond, it says the command line is too long, as a system
// says of a command line beyond its limit, and composes nothing.
const CAPACITY = 256 * 1024;
const TOO_LONG = { status: 2, stdout: '', stderr: 'vessarin: Argument list too long\n' };
const fullBirth = `/t1990,5,3,${filler(LONGEST - 11, '9')}`;
// With fullBirth, a word of 7 + 3 × 43,688 bytes fills the input to its last byte; its last
// character takes three of them.
const fullDay = `/d3,20x${filler(43688, '純')}`;
await check('run on words that fill the input exactly', () => {
  const bytes = Buffer.byteLength(fullBirth) + Buffer.byteLength(fullDay) + 2;
  return bytes === CAPACITY ? agree([fullBirth, fullDay]) : `the words take ${bytes} bytes`;
});
await check('run on 32,768 words, as many as the input holds', () => agree(Array(32768).fill('/d3,20')));
const BEYOND = [
  ['one byte beyond the input', [fullBirth, fullDay, '']],
  ['a last character cut by the end of the input', [fullBirth, `/d3,20xyz${filler(43688, '純')}`]],
  ['no room for the last NUL byte', [fullBirth, `/d3,20xy${filler(43688, '純')}`]],
  ['32,769 words', Array(32769).fill('/d3,20')],
  ['100,000 words', Array(100000).fill('/d3,20')],
  ['a help word after too many words', [...Array(40000).fill('/d3,20'), '--help']],
  ['one word of 300,000 letters', [`/s${filler(300000, 'A')}`]],
];
for (const [name, words] of BEYOND) {
  await check(`run on ${name}`, () => compare(TOO_LONG, streamsOf(vessarin.run(words))));
}

// Which word read refuses, and which of its fields: the record's refusal, a help word, or
// the first word that does not fit the input with the --json that read adds.
const REFUSALS = [
  [['/t1990,13,3'], 0, 'month'],
  [['/t1990,0,3'], 0, 'month'],
  [['/t1990,5,32'], 0, 'day'],
  [['/t32768,1,1'], 0, 'year'],
  [['/tabc'], 0, 'year'],
  [['/t1990'], 0, 'month'],
  [['/t1990,5'], 0, 'day'],
  [['/d0,5'], 0, 'birth_day'],
  [['/d15'], 0, 'target_day'],
  [['/d15,32768'], 0, 'target_day'],
  [['/d3,20', `/s${filler(51, 'A')}`], 1, 'surname'],
  [[`/sA,${filler(50, 'B')}`], 0, 'given_name'],
  [['/d3,20', 'x', '/t1990,13,3'], 1, null],
  [['/x'], 0, null],
  [[''], 0, null],
  [[], -1, null],
  [['--json'], -1, null],
  [['/d3,20', '--json', '/q'], 2, null],
  [['/d3,20', '--help'], 1, null],
  [['x', '-?', '--version'], 1, null],
  [['--version'], 0, null],
  [Array(40000).fill('/d3,20'), 32767, null],
  [[fullBirth, fullDay], 1, null],
  [[`/s${filler(300000, 'A')}`], 0, null],
];
for (const [words, index, field] of REFUSALS) {
  const name = words.length > 4 || words.some((w) => w.length > 60) ? `${words.length} words` : JSON.stringify(words);
  await check(`read refuses ${name} at ${index}, ${field}`, () => {
    const got = readOf(words);
    if (!got.refusal) {
      return 'read gave a record';
    }
    return got.refusal.index === index && got.refusal.field === field ? differ(USAGE, got.refusal.message)
      : `refused at ${got.refusal.index}, ${got.refusal.field}`;
  });
}

// What no process can be given is the caller's mistake, as it is for child_process.spawn.
const MISTAKES = [
  ['a word with a NUL character', ['/sKATOH\0JUNPEI']],
  // The bytes of a word, as a system hands them over, with a zero byte that would end it.
  ['the bytes of a word with a zero byte', [new TextEncoder().encode('/d3,20\0/t1990,5,3')]],
  ['a number for a word', ['/t1990,5,3', 1990]],
  ['a string for the words', '/t1990,5,3'],
  ['no words at all', undefined],
  // A hole at index 0, which forEach skips.
  ['a sparse array', [, '/d3,20']],
];
for (const [name, words] of MISTAKES) {
  for (const method of ['run', 'read']) {
    await check(`${method} throws a TypeError for ${name}`, () => {
      try {
        vessarin[method](words);
      } catch (error) {
        // The package's own message, which names the function, not the engine's.
        return error instanceof TypeError && error.message.startsWith(`${method}: `) ? '' : `threw ${error}`;
      }
      return 'it did not throw';
    });
  }
}

// The bin as npx runs it from the project. A shell line runs the bin and the terminal
// program alike, with $VESSARIN the command; its standard output, standard error and status
// are compared.
function shell(line, command) {
  const run = spawnSync('bash', ['-c', line], {
    cwd: project,
    env: { ...environment, VESSARIN: command },
    maxBuffer: 1 << 26,
    timeout: 60000,
  });
  return {
    status: run.status ?? `killed by ${run.signal}`,
    stdout: run.stdout.toString('utf8'),
    stderr: run.stderr.toString('utf8'),
  };
}
const NPX = 'npx --no-install vessarin';
const bothAgree = (line) => compare(shell(line, program), shell(line, NPX));

const BIN_CASES = [
  '/t1990,5,3 /sKATOH,JUNPEI /d3,20',
  '/d3,20 /sKATOH,JUNPEI /t1990,5,3',
  '--json /t1990,5,3 /sKATOH,JUNPEI /d3,20',
  '--json',
  '/sKATOH,JUNPEI',
  '/sAEIOU,EOU',
  '/s加藤,純平',
  '--help',
  "'/?'",
  'x --version',
  '',
  '/x',
  "''",
  '/t1987,13,1',
  '/t1990,5,3 x',
  "/sKATOH,$'\\377\\376'JUNPEI",
  "$'/t1990,5,3\\377\\376'",
  "$'/d3,20\\303'",
  "$'/s\\303\\050'",
  "$'\\377'",
  "$'/\\343\\201\\202'",
  "$'/d3,\\200'",
];
for (const words of BIN_CASES) {
  await check(`npx vessarin ${words}`, () => bothAgree(`$VESSARIN ${words}`));
}

// Faults around the bin, as the terminal program's tests make them, with the status the
// terminal program ends with, which shows that the fault was made.
const FAULTS = [
  ['a full disk', '$VESSARIN /d3,20 >/dev/full', 2],
  // bash counts the limit in KiB: the page of 1,084 bytes cannot be written past 1,024, and
  // the file keeps what it held before the run, nothing (>) or its 700 bytes (>>).
  ['a file size limit below the page', 'ulimit -f 1; $VESSARIN /t1990,5,3 /sKATOH,JUNPEI /d3,20 >out; status=$?; cat out; exit $status', 2],
  ['a file size limit, appending', 'printf %700s >out; ulimit -f 1; $VESSARIN /t1990,5,3 /sKATOH,JUNPEI /d3,20 >>out; status=$?; cat out; exit $status', 2],
  ['a file size limit, after other bytes', 'ulimit -f 1; { printf %700s; $VESSARIN /t1990,5,3 /sKATOH,JUNPEI /d3,20; } >out; status=$?; cat out; exit $status', 2],
  ['a file size limit, over a longer file', 'printf %1500s >out; ulimit -f 1; $VESSARIN /t1990,5,3 /sKATOH,JUNPEI /d3,20 1<>out; status=$?; wc -c <out; exit $status', 2],
  ['a closed standard error', '$VESSARIN /x 2>&-', 1],
  // An errno that the bin's table of strerror's words lacks (EDESTADDRREQ).
  ['an unconnected UDP socket', `/usr/bin/python3 -c '
import socket, subprocess, sys
udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sys.exit(subprocess.run(sys.argv[1:] + ["/d3,20"], stdout=udp.fileno()).returncode)
' $VESSARIN`, 2],
  ['a reader that goes away early', '(sleep 0.5; exec $VESSARIN /t1990,5,3 /sKATOH,JUNPEI /d3,20) | true; exit ${PIPESTATUS[0]}', 141],
];
// A full file system: a tmpfs of one page of 4,096 bytes, which 3,500 old bytes leave too
// small for the page. Mounting it needs root or a user namespace.
const SMALL = 'mkdir -p small && unshare -rm bash -c \'mount -t tmpfs -o size=4k tmpfs small &&';
if (spawnSync('unshare', ['-rm', 'sh', '-c', 'mount -t tmpfs -o size=4k tmpfs "$1"', 'sh', project]).status === 0) {
  FAULTS.push(
    ['a full file system, appending', `${SMALL} printf %3500s >small/out && $VESSARIN /t1990,5,3 /sKATOH,JUNPEI /d3,20 >>small/out; status=$?; cat small/out; exit $status'`, 2],
    ['a full file system, after other bytes', `${SMALL} { printf %3500s; $VESSARIN /t1990,5,3 /sKATOH,JUNPEI /d3,20; } >small/out; status=$?; cat small/out; exit $status'`, 2],
  );
} else {
  console.log('skipped: the full file system cases need root or unshare -rm to mount a tmpfs');
}
for (const [name, line, status] of FAULTS) {
  await check(`npx vessarin with ${name}`, () => {
    const want = shell(line, program);
    return want.status === status ? compare(want, shell(line, NPX)) : `the terminal program ends with ${want.status}`;
  });
}
// The bin's own steps of a failed write, from the installed package, with another writer
// appending between the write and the take-back, which no whole run can time: the file is
// cut back to its old end only when it ends where the page's bytes end, and a file written
// from its start is never cut.
const whole = await import(pathToFileURL(join(project, 'node_modules', 'vessarin', 'bin', 'whole.js')).href);
const TAKE_BACK = [
  // name, how the file is opened, its old bytes, whether they are read first (which leaves
  // the offset at the end), the page's bytes that went out, another writer's, the file after
  ['at its end', 'r+', 'old', true, 'PAGE', '', 'old'],
  ['at its end, then another writer', 'r+', 'old', true, 'PAGE', 'other', 'oldPAGEother'],
  ['appended', 'a', 'old', false, 'PAGE', '', 'old'],
  ['appended, then another writer', 'a', 'old', false, 'PAGE', '+', 'oldPAGE+'],
  ['at its start', 'r+', '0123456789', false, 'ABCDEFGHIJKL', '', 'ABCDEFGHIJKL'],
];
for (const [name, flags, old, readFirst, went, other, after] of TAKE_BACK) {
  await check(`the bin's take-back of a failed write, ${name}`, () => {
    const path = join(project, 'take-back');
    writeFileSync(path, old);
    const fd = openSync(path, flags);
    if (readFirst) {
      readSync(fd, Buffer.alloc(old.length));
    }
    const start = whole.endToExtend(fd);
    writeSync(fd, went);
    if (other) {
      writeFileSync(path, other, { flag: 'a' });
    }
    whole.takeBack(fd, start, Buffer.byteLength(went));
    closeSync(fd);
    return differ(after, readFileSync(path, 'latin1'));
  });
}

// npx starts the bin through libuv, which makes the standard streams blocking again, so a
// non-blocking pipe reaches only the installed bin as it was made.
const BIN = join(project, 'node_modules', '.bin', 'vessarin');

// Bytes that are not UTF-8: the installed bin reads them from /proc/self/cmdline as the
// terminal program gets them, where Node.js's decoded words would hold U+FFFD, three
// separator bytes. npx decodes them before the bin starts, as the package's README says.
const RAW_WORDS = [
  "$'/sKATOH\\x80JUNPEI'",
  "$'/sKATOH\\xff\\xfeJUNPEI' /d3,20",
  "--json $'/sSATOH\\xc3YUKI'",
  "'' $'/sA\\x80B' x",
];
for (const words of RAW_WORDS) {
  await check(`the installed bin on the bytes of ${words}`, () => compare(shell(`$VESSARIN ${words}`, program), shell(`$VESSARIN ${words}`, BIN)));
}
await check("npx vessarin $'/sKATOH\\x80JUNPEI' reads no given name, as the README says", () => {
  const got = shell("$VESSARIN $'/sKATOH\\x80JUNPEI'", NPX);
  return got.stdout.startsWith('《 KATOH  さんの姓名数 》\n') ? '' : `it prints ${got.stdout.split('\n')[0]}`;
});
await check('the installed bin on a full non-blocking pipe', () => {
  const line = `/usr/bin/python3 -c '
import os, subprocess, sys
reader, writer = os.pipe()
os.set_blocking(writer, False)
try:
    while True:
        os.write(writer, b"x" * 4096)
except BlockingIOError:
    pass
sys.exit(subprocess.run(sys.argv[1:] + ["/d3,20"], stdout=writer).returncode)
' $VESSARIN`;
  const want = shell(line, program);
  return want.status === 2 ? compare(want, shell(line, BIN)) : `the terminal program ends with ${want.status}`;
});
await check('npx vessarin on a full disk ends with status 2 and the C library\'s words', () => {
  const got = shell('$VESSARIN /d3,20 >/dev/full', NPX);
  return compare({ status: 2, stdout: '', stderr: 'vessarin: No space left on device\n' }, got);
});

// npx hands the words to a shell as one argument, which Linux keeps under 128 KiB; the
// installed bin takes as many as the module does, and the same verdict beyond.
const LOTS = 'mapfile -t words <words; $VESSARIN "${words[@]}"';
await check('the installed bin on 30,000 words', () => {
  writeFileSync(join(project, 'words'), `${filler(29999, '/d3,20\n')}/t1990,5,3\n`);
  return compare(shell(LOTS, program), shell(LOTS, BIN));
});
await check('the installed bin on 100,000 words', () => {
  writeFileSync(join(project, 'words'), filler(100000, '/d3,20\n'));
  return compare(TOO_LONG, shell(LOTS, BIN));
});

// Every example of the package's README, as printed: each command after "$ " and each
// module in a js block is run in the project, and what it prints must be the text block
// that follows it. `npm install vessarin` is what installPackage did from the tarball.
const readme = readFileSync(join(project, 'node_modules', 'vessarin', 'README.md'), 'utf8');
const blocks = [...readme.matchAll(/^```(\w+)\n([\s\S]*?)^```$/gm)].map((match) => ({ kind: match[1], text: match[2] }));
let examples = 0;
for (const [i, block] of blocks.entries()) {
  if (block.kind === 'js') {
    const next = blocks[i + 1];
    examples += 1;
    await check(`README example ${examples} (a module)`, () => {
      if (!next || next.kind !== 'text') {
        return 'no text block shows what it prints';
      }
      const file = join(project, `example-${examples}.mjs`);
      writeFileSync(file, block.text);
      const got = spawnSync('node', [file], { cwd: project, env: environment, encoding: 'utf8' });
      return got.status === 0 ? differ(next.text, got.stdout) : `status ${got.status}: ${got.stderr}`;
    });
  } else if (block.kind === 'console') {
    const [first, ...output] = block.text.split('\n');
    const command = first.replace(/^\$ /, '');
    if (command.startsWith('npm install')) {
      continue;
    }
    examples += 1;
    await check(`README example ${examples}: ${command}`, () => {
      const got = spawnSync('bash', ['-c', command], { cwd: project, env: environment, encoding: 'utf8' });
      return got.status === 0 ? differ(output.join('\n'), got.stdout) : `status ${got.status}: ${got.stderr}`;
    });
  }
}
await check('the README has its three examples', () => (examples >= 3 ? '' : `${examples} examples`));

finish('npm-node');
