// The bin's writes to a regular file: all of the page, or after a failed write none of it
// in a file that the page extended. A module of its own, so that the package's tests can
// put another writer between the failed write and the take-back.
import { constants, fstatSync, ftruncateSync, readFileSync, writeSync } from 'node:fs';

// Writes all the bytes, resuming a write cut short; throws the error of a failed one, with
// the count of the bytes that went out before it as its written.
export function writeAll(fd, bytes) {
  let at = 0;
  while (at < bytes.length) {
    try {
      at += writeSync(fd, bytes, at, bytes.length - at);
    } catch (error) {
      if (error.code !== 'EINTR') {
        error.written = at;
        throw error;
      }
    }
  }
}

// The end of a regular file that a write to fd would extend, or null: its size, where its
// offset stands unless it was opened to append. Node.js cannot ask a descriptor for its
// offset or its flags; Linux shows both in /proc/self/fdinfo, and elsewhere only an empty
// file is known to be written at its end. A file written in its middle is never cut, since
// the cut would lose its old bytes past the page.
export function endToExtend(fd) {
  let file;
  try {
    file = fstatSync(fd);
  } catch {
    return null;
  }
  if (!file.isFile()) {
    return null;
  }
  let info = '';
  try {
    info = readFileSync(`/proc/self/fdinfo/${fd}`, 'latin1');
  } catch {
    // Not Linux: see above.
  }
  const offset = /^pos:\s*(\d+)$/m.exec(info);
  const flags = /^flags:\s*([0-7]+)$/m.exec(info);
  if (!offset || !flags) {
    return file.size === 0 ? 0 : null;
  }
  const appends = (Number.parseInt(flags[1], 8) & constants.O_APPEND) !== 0;
  return appends || Number(offset[1]) === file.size ? file.size : null;
}

// Cuts the file back to where the page began, as the terminal program does, when the bytes
// that went out are its tail: a file that grew further has another writer's bytes after
// them, which stay. Unlike the terminal program the bin cannot move the offset back, which
// Node.js has no call for.
export function takeBack(fd, start, written) {
  if (start === null || !written) {
    return;
  }
  try {
    if (fstatSync(fd).size === start + written) {
      ftruncateSync(fd, start);
    }
  } catch {
    // The failure line below still tells what happened.
  }
}
