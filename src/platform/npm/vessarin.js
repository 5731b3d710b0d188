// The readings of vessarin in JavaScript: given the words of a command line, the core
// compiled to WebAssembly composes exactly what the terminal program prints for them in
// UTF-8 (run), or the record that `vessarin --json` writes for them (read).
//
// The module's bytes and the program's version come from ./module.js, which exists only in
// a build: build.mjs inlines them there, the bytes as base64, and its modulePlugin does the same for any esbuild build that
// bundles this file from the source tree. The module imports nothing, so it runs unchanged
// in Node.js and in browsers, and it is compiled and instantiated synchronously, once, on
// the first call.
import { MODULE, VERSION } from './module.js';

// The build takes it from project(VERSION) in CMakeLists.txt, with the module.
export const version = VERSION;

const encoder = new TextEncoder();
const decoder = new TextDecoder();

let instance = null;

function core() {
  if (instance === null) {
    instance = new WebAssembly.Instance(new WebAssembly.Module(moduleBytes()), {}).exports;
    instance._initialize();
  }
  return instance;
}

// The module's bytes from its base64: natively where the engine can (browsers of 2025 on,
// in microseconds), and otherwise a byte at a time, which takes milliseconds on a phone.
function moduleBytes() {
  if (Uint8Array.fromBase64) {
    return Uint8Array.fromBase64(MODULE);
  }
  const text = atob(MODULE);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) {
    bytes[i] = text.charCodeAt(i);
  }
  return bytes;
}

// A word is what a process receives as one argument: a string without a NUL character, which
// would end it there, or the bytes of one (a Uint8Array without a zero byte), as a system
// hands them over before anything decodes them. Other words are a caller's mistake, as they
// are for child_process.spawn.
function checkWords(words, caller) {
  if (!Array.isArray(words)) {
    throw new TypeError(`${caller}: the words must be an array of strings`);
  }
  // Every index up to the length, so that a hole in a sparse array is a word that is not a
  // string, as it would be for spawn, rather than one that forEach would skip.
  for (let index = 0; index < words.length; ++index) {
    const word = words[index];
    if (word instanceof Uint8Array) {
      if (word.includes(0)) {
        throw new TypeError(`${caller}: words[${index}] holds a zero byte, which no argument word can`);
      }
      continue;
    }
    if (typeof word !== 'string') {
      throw new TypeError(`${caller}: words[${index}] is not a string`);
    }
    if (word.includes('\0')) {
      throw new TypeError(`${caller}: words[${index}] holds a NUL character, which no argument word can`);
    }
  }
}

// Writes the words into the module's input buffer as UTF-8, each ending in a NUL byte, and
// returns their length in bytes, or -1 when they do not fit. A lone surrogate is written as
// U+FFFD, as Node.js writes it into a child process's arguments.
function putWords(words) {
  const capacity = core().vessarin_input_capacity();
  const input = new Uint8Array(core().memory.buffer, core().vessarin_input(), capacity);
  // Words that are all strings go in with one call of the encoder, each NUL after a word
  // encoded as the zero byte it is: for a batch of ten thousand words that is a fraction
  // of the time a call each takes.
  if (words.every((word) => typeof word === 'string')) {
    const text = words.length === 0 ? '' : `${words.join('\0')}\0`;
    const { read, written } = encoder.encodeInto(text, input);
    return read < text.length ? -1 : written;
  }
  let at = 0;
  for (const word of words) {
    if (word instanceof Uint8Array) {
      if (at + word.length >= capacity) {
        return -1;
      }
      input.set(word, at);
      at += word.length;
      input[at++] = 0;
      continue;
    }
    const { read, written } = encoder.encodeInto(word, input.subarray(at));
    if (read < word.length || at + written >= capacity) {
      return -1;
    }
    at += written;
    input[at++] = 0;
  }
  return at;
}

function pageText() {
  return decoder.decode(new Uint8Array(core().memory.buffer, core().vessarin_page(), core().vessarin_page_size()));
}

// What the terminal program reports when it cannot write a page: status 2 and one line.
function failure(cause) {
  return { status: 2, stream: 'error', text: `vessarin: ${cause}\n` };
}

// Runs the words as the terminal program runs its argument words. Words beyond the module's
// input capacity (256 KiB of UTF-8 with a NUL byte after each word, or 32,768 words) cannot
// be composed: they give status 2 and the line a system gives for a command line beyond its
// limit, never a reading of some of them.
export function run(words) {
  checkWords(words, 'run');
  const length = putWords(words);
  if (length < 0) {
    return failure('Argument list too long');
  }
  const status = core().vessarin_compose(length);
  if (status < 0) {
    return failure('Argument list too long');
  }
  // The page did not fit its buffer: the terminal program then fails with ENOBUFS.
  if (status === 2) {
    return failure('No buffer space available');
  }
  return { status, stream: core().vessarin_page_stream() === 1 ? 'error' : 'output', text: pageText() };
}

// The refused field as the module counts it, by its name in the record.
const FIELDS = [null, 'year', 'month', 'day', 'birth_day', 'target_day', 'surname', 'given_name'];

// The error of read for words that give no record: the usage text, as the terminal program
// prints it for them, with the refused word's index (-1 when no word is to blame) and field.
function refusal(index, field) {
  const error = new RangeError(run([]).text);
  error.index = index;
  error.field = field;
  return error;
}

// The length of the longest beginning of the words that fits the input with --json after it.
function wordsThatFit(words) {
  let fits = 0;
  let fitsNot = words.length;
  while (fits + 1 < fitsNot) {
    const middle = Math.floor((fits + fitsNot) / 2);
    const length = putWords([...words.slice(0, middle), '--json']);
    if (length >= 0 && core().vessarin_compose(length) >= 0) {
      fits = middle;
    } else {
      fitsNot = middle;
    }
  }
  return fits;
}

// Reads the words as `vessarin --json WORDS` does and returns its record. Words that give no
// record throw the RangeError of refusal: a rejected command line, with the refused word and
// field of the record; a help word, which asks for no reading (the first one is named); and
// words beyond the input's capacity, where the first word that does not fit is named.
export function read(words) {
  checkWords(words, 'read');
  const length = putWords([...words, '--json']);
  const status = length < 0 ? -1 : core().vessarin_compose(length);
  if (status < 0) {
    throw refusal(wordsThatFit(words), null);
  }
  if (status === 1) {
    throw refusal(core().vessarin_refused_word(), FIELDS[core().vessarin_refused_field()] ?? null);
  }
  if (status === 2) {
    throw new Error('vessarin: No buffer space available');
  }
  const text = pageText();
  if (!text.startsWith('{')) {
    // A help word decided the run. Alone with --json, each word shows whether it is one.
    const index = words.findIndex((word) => {
      const alone = run([word, '--json']);
      return alone.status === 0 && alone.stream === 'output' && alone.text === text;
    });
    throw refusal(index, null);
  }
  return JSON.parse(text);
}

// Whether a thrown value is the refusal of read, so that TypeScript code can narrow what a
// catch clause holds (unknown) to the RangeError with the refused word's index and field.
export function isReadingRefused(error) {
  return error instanceof RangeError && typeof error.index === 'number' && 'field' in error;
}
