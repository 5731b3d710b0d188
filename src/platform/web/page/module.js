// The WebAssembly module as the npm package's interface (src/platform/npm/vessarin.js) takes
// it: base64 in MODULE, which it reads at its first reading. The page carries the module
// compressed with raw DEFLATE, to stay within 96 KiB, so loadModule inflates it first; MODULE
// is a live binding, and the interface sees it once it is set. The page's build gives the
// interface this file as its ./module.js.
import { decodeBase64, encodeBase64 } from './base64.js';

export let MODULE = '';

async function inflate(bytes) {
  // Written straight into the stream: through a Blob the bytes would go by way of the
  // browser's own process, which costs tens of milliseconds.
  const stream = new DecompressionStream('deflate-raw');
  const writer = stream.writable.getWriter();
  writer.write(bytes).catch(() => {});
  writer.close().catch(() => {});
  return new Uint8Array(await new Response(stream.readable).arrayBuffer());
}

// Inflates the module from the raw DEFLATE of its base64 text.
export async function loadModule(text) {
  MODULE = encodeBase64(await inflate(decodeBase64(text)));
}
