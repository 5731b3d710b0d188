// Makes the one file of the web page: the HTML of page/index.html with the style, the
// bundled scripts, the WebAssembly module (compressed with raw DEFLATE, then base64) and
// the kana library's licence inlined, and a content security policy that allows exactly
// that script and that style.
//
//   node build.mjs MODULE.wasm OUTPUT.html
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { constants, deflateRawSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..', '..');
const require = createRequire(join(root, 'package.json'));
const esbuild = require('esbuild');

// The page reads through the npm package's interface, whose ./module.js only a build
// supplies: here it is the page's own, which inflates the module the page carries.
const packageEntry = join(root, 'src', 'platform', 'npm', 'vessarin.js');
const pageModule = {
  name: 'vessarin-page-module',
  setup(build) {
    build.onResolve({ filter: /^\.\/module\.js$/ }, (args) =>
      resolve(args.importer) === packageEntry ? { path: join(here, 'page', 'module.js') } : undefined);
  },
};

const [modulePath, outputPath] = process.argv.slice(2);
if (!modulePath || !outputPath) {
  console.error('usage: node build.mjs MODULE.wasm OUTPUT.html');
  process.exit(2);
}

const bundle = await esbuild.build({
  entryPoints: [join(here, 'page', 'main.js')],
  absWorkingDir: root,
  bundle: true,
  minify: true,
  format: 'iife',
  target: 'es2020',
  charset: 'utf8',
  legalComments: 'none',
  plugins: [pageModule],
  write: false,
});
const script = bundle.outputFiles[0].text.trim();
const style = (
  await esbuild.transform(readFileSync(join(here, 'page', 'style.css'), 'utf8'), {
    loader: 'css',
    minify: true,
    charset: 'utf8',
  })
).code.trim();

// The inlined texts must not end their element early.
if (/<\/script/i.test(script) || /<\/style/i.test(style)) {
  throw new Error('an inlined script or style holds its own end tag');
}

const licence = readFileSync(require.resolve('wanakana/LICENSE'), 'utf8').trim();
const kanaVersion = require('wanakana/package.json').version;
if (licence.includes('--')) {
  throw new Error('the licence text cannot go into an HTML comment');
}
const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const parts = {
  SCRIPT_HASH: hash(script),
  STYLE_HASH: hash(style),
  STYLE: style,
  SCRIPT: script,
  // Compressed, the module takes 16 KB of base64 instead of 39 KB; the page inflates it
  // with the browser's DecompressionStream.
  CORE: deflateRawSync(readFileSync(modulePath), { level: constants.Z_BEST_COMPRESSION }).toString('base64'),
  LICENCES: `The kana-to-romaji step bundles WanaKana ${kanaVersion} (toRomaji and what it uses):\n${licence}\n`,
};
const page = readFileSync(join(here, 'page', 'index.html'), 'utf8').replace(/@([A-Z_]+)@/g, (whole, name) => {
  if (!(name in parts)) {
    throw new Error(`index.html names an unknown part ${whole}`);
  }
  return parts[name];
});
writeFileSync(outputPath, page);
console.log(`${outputPath}: ${Buffer.byteLength(page)} bytes`);
