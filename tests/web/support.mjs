// Shared by the web tests: the native program to compare with, the page's module, and the
// counters behind each script's closing line.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { inflateRawSync } from 'node:zlib';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const program = process.env.VESSARIN ?? join(root, 'build', 'vessarin');
export const pagePath = process.env.VESSARIN_HTML ?? join(root, 'build-web', 'vessarin.html');

// What the terminal program does with these words in a UTF-8 console.
export function native(words) {
  const run = spawnSync(program, words, { env: { LC_ALL: 'C.UTF-8' }, maxBuffer: 1 << 26 });
  if (run.error) {
    throw run.error;
  }
  return { status: run.status, stdout: run.stdout.toString('utf8'), stderr: run.stderr.toString('utf8') };
}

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
