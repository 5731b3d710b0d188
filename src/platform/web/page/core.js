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

  return {
    // What the terminal program does with these words: its exit status, the stream it
    // writes to ("output" or "error") and the text it writes there.
    run(words) {
      const length = put(words);
      const status = length < 0 ? -1 : core.vessarin_compose(length);
      if (status < 0) {
        return { status, stream: 'error', text: '' };
      }
      return { status, stream: core.vessarin_page_stream() === 1 ? 'error' : 'output', text: page() };
    },
    // Whether the scanner accepts these words as a command line.
    accepts(words) {
      const length = put(words);
      return length >= 0 && core.vessarin_accepts(length) === 1;
    },
  };
}
