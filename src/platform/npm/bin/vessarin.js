#!/usr/bin/env node
// vessarin on Node.js: composes what the terminal program prints for the words of the
// command line, in UTF-8, and writes it to the same stream, ending with the
// same status. A failed write of the readings ends with status 2 and one line naming the
// cause in the C library's words, leaving nothing of them in a regular file.
import { readFileSync } from 'node:fs';
import { getSystemErrorMap } from 'node:util';

import { run } from '../vessarin.js';
import { endToExtend, takeBack, writeAll } from './whole.js';

// strerror's wording for what a write can fail with; Node.js names these errors in libuv's
// words instead ("no space left on device"), which serve for any other error.
const CAUSES = {
  EAGAIN: 'Resource temporarily unavailable',
  EBADF: 'Bad file descriptor',
  EDQUOT: 'Disk quota exceeded',
  EFBIG: 'File too large',
  EINVAL: 'Invalid argument',
  EIO: 'Input/output error',
  ENOSPC: 'No space left on device',
  ENXIO: 'No such device or address',
  EPERM: 'Operation not permitted',
  EPIPE: 'Broken pipe',
};

function causeOf(error) {
  if (error.code in CAUSES) {
    return CAUSES[error.code];
  }
  const known = getSystemErrorMap().get(error.errno);
  const text = known ? known[1] : String(error.message);
  return text.charAt(0).toUpperCase() + text.slice(1);
}

// Node.js ignores SIGPIPE, so a reader that went away shows as EPIPE. The terminal program
// is killed by the signal instead; dropping the last listener restores its default action.
function dieOfBrokenPipe() {
  if (process.platform === 'win32') {
    return;
  }
  process.on('SIGPIPE', () => {});
  process.removeAllListeners('SIGPIPE');
  process.kill(process.pid, 'SIGPIPE');
}

// Node.js decodes the arguments as UTF-8, turning an invalid byte into U+FFFD, three bytes
// that the program reads as three separators where the terminal program reads one. On Linux
// the kernel's own bytes are in /proc/self/cmdline, each argument ending in a zero byte,
// the script's words last; they are taken when each decodes to the word Node.js gave.
function argumentWords() {
  const words = process.argv.slice(2);
  if (process.platform !== 'linux' || words.length === 0) {
    return words;
  }
  let fields;
  try {
    const bytes = readFileSync('/proc/self/cmdline');
    fields = [];
    for (let at = 0; at < bytes.length;) {
      const end = bytes.indexOf(0, at);
      fields.push(bytes.subarray(at, end < 0 ? bytes.length : end));
      at = end < 0 ? bytes.length : end + 1;
    }
  } catch {
    return words;
  }
  const raw = fields.slice(-words.length);
  const decoder = new TextDecoder();
  return raw.length === words.length && raw.every((bytes, i) => decoder.decode(bytes) === words[i]) ? raw : words;
}

const { status, stream, text } = run(argumentWords());
const bytes = Buffer.from(text, 'utf8');
if (stream === 'error') {
  // With standard error closed there is nobody to tell; the status still says it.
  try {
    writeAll(2, bytes);
  } catch {
    // The status below is the answer.
  }
  process.exit(status);
}
// A regular file that cannot take the whole page (a file-size limit, a full disk, a quota)
// keeps none of it. Node.js already ignores SIGXFSZ, so such a write fails with EFBIG.
const start = endToExtend(1);
try {
  writeAll(1, bytes);
} catch (error) {
  if (error.code === 'EPIPE') {
    dieOfBrokenPipe();
  }
  takeBack(1, start, error.written);
  try {
    writeAll(2, Buffer.from(`vessarin: ${causeOf(error)}\n`, 'utf8'));
  } catch {
    // As above: the status is the answer.
  }
  process.exit(2);
}
process.exit(status);
