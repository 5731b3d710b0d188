// Shared by the web tests: the native program to compare with, the page's module, and the
// counters behind each script's closing line.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { inflateRawSync } from 'node:zlib';

import { root } from '../command_lines.mjs';

export { native, program, root } from '../command_lines.mjs';
export const pagePath = process.env.VESSARIN_HTML ?? join(root, 'build-web', 'vessarin.html');


// The module as the page carries it: the base64 text of its <script id="core"> element,
// raw DEFLATE inside.
export function moduleText() {
  const html = readFileSync(pagePath, 'utf8');
  const match = /<script type="application\/octet-stream" id="core">([^<]*)<\/script>/.exec(html);
  if (!match) {
    throw new Error(`${pagePath} holds no module`);
  }
  return match[1];
}

export function moduleBytes() {
  return inflateRawSync(Buffer.from(moduleText(), 'base64'));
}

// The page's way into the core, as the page bundles it: the npm package's interface with the
// page's module, and the page's recordOf on top, bundled by esbuild into a module of its own.
export async function loadInterface() {
  const esbuild = createRequire(join(root, 'package.json'))('esbuild');
  const { modulePlugin } = await import(pathToFileURL(join(root, 'src', 'platform', 'npm', 'build.mjs')).href);
  const folder = mkdtempSync(join(tmpdir(), 'vessarin-interface-'));
  try {
    writeFileSync(join(folder, 'vessarin.wasm'), moduleBytes());
    const page = join(root, 'src', 'platform', 'web', 'page');
    await esbuild.build({
      stdin: {
        contents: `export { run, read } from './../../npm/vessarin.js';\nexport { recordOf } from './record.js';\n`,
        resolveDir: page,
      },
      bundle: true,
      format: 'esm',
      platform: 'neutral',
      outfile: join(folder, 'interface.mjs'),
      plugins: [modulePlugin(join(folder, 'vessarin.wasm'))],
      logLevel: 'error',
    });
    return await import(pathToFileURL(join(folder, 'interface.mjs')).href);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

export { check, differ, finish } from '../harness.mjs';
