// Runs the core compiled to WebAssembly: the words go in as NUL-terminated UTF-8 in the
// module's input buffer, and the page comes back as the text the terminal program prints.
const encoder = new TextEncoder();
const decoder = new TextDecoder();

// Instantiates the module from its bytes. It imports nothing, so an empty import object
// is enough; compiling it synchronously lets a shared link be read before the first paint.
export function loadCore(bytes) {
  const instance = new WebAssembly.Instance(new WebAssembly.Module(bytes), {});
  const core = instance.exports;
  core._initialize();

  // Writes the words into the input buffer and returns their length in bytes, or -1 when
  // they do not fit. A word cannot hold a NUL byte, as no argument word can.
  function put(words) {
    const encoded = words.map((word) => encoder.encode(word));
    const length = encoded.reduce((sum, bytes) => sum + bytes.length + 1, 0);
    if (length > core.vessarin_input_capacity()) {
      return -1;
    }
    const input = new Uint8Array(core.memory.buffer, core.vessarin_input(), length);
    let at = 0;
    for (const bytes of encoded) {
      input.set(bytes, at);
      at += bytes.length;
      input[at++] = 0;
    }
    return length;
  }

  function page() {
    return decoder.decode(new Uint8Array(core.memory.buffer, core.vessarin_page(), core.vessarin_page_size()));
  }

  // The fields of the scanner's refusals, by their numbers in the module.
  const FIELDS = [null, 'year', 'month', 'day', 'birth_day', 'target_day', 'surname', 'given_name'];

  // What the terminal program does with these words: its exit status, the stream it
  // writes to ("output" or "error") and the text it writes there.
  function run(words) {
    const length = put(words);
    const status = length < 0 ? -1 : core.vessarin_compose(length);
    if (status < 0) {
      return { status, stream: 'error', text: '' };
    }
    return { status, stream: core.vessarin_page_stream() === 1 ? 'error' : 'output', text: page() };
  }

  return {
    run,
    // The record of the readings that these words ask for, as `vessarin --json` writes it.
    // Words that fit the module only without the word --json are read as the terminal
    // reads them, and the record then holds the page alone. Words that the scanner refuses
    // throw a RangeError with the usage text as its message, the index of the refused word
    // (-1 when no word is to blame, or when the words do not fit the module) and the
    // refused field (null for the word as a whole).
    read(words) {
      let outcome = run([...words, '--json']);
      let json = true;
      if (outcome.status === -1) {
        outcome = run(words);
        json = false;
      }
      if (outcome.status === 0 && outcome.stream === 'output') {
        return json ? JSON.parse(outcome.text) : { page: outcome.text };
      }
      if (outcome.status === 1 || outcome.status === -1) {
        const refused = outcome.status === 1;
        throw Object.assign(new RangeError(outcome.text), {
          index: refused ? core.vessarin_refused_word() : -1,
          field: refused ? FIELDS[core.vessarin_refused_field()] ?? null : null,
        });
      }
      throw new Error(`vessarin: the readings could not be composed (status ${outcome.status})`);
    },
  };
}
