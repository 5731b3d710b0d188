// Makes the one file of the web page: the HTML of page/index.html with the style, the
// bundled scripts, the WebAssembly module (compressed with raw DEFLATE, then base64) and
// the kana library's licence inlined, and a content security policy that allows exactly
// those scripts and that style. Beside it, in the folder site/ next to OUTPUT.html, the same
// page made an installable app for a static host: a variant whose policy also allows its
// manifest and its worker, the manifest, the icons and the worker that keeps them offline.
//
//   node build.mjs MODULE.wasm OUTPUT.html
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { constants, deflateRawSync } from 'node:zlib';

import { programVersion } from '../npm/build.mjs';
import { icon, iconUrl } from './page/site/icons.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..', '..');
const require = createRequire(join(root, 'package.json'));
const esbuild = require('esbuild');

// The page reads through the npm package's interface, whose ./module.js only a build
// supplies: here it is the page's own, which inflates the module the page carries.
const packageEntry = join(root, 'src', 'platform', 'npm', 'vessarin.js');
// The program's version comes with it, from project(VERSION).
const pageModule = {
  name: 'vessarin-page-module',
  setup(build) {
    build.onResolve({ filter: /^\.\/module\.js$/ }, (args) =>
      resolve(args.importer) === packageEntry ? { path: 'module.js', namespace: 'vessarin-page-module' } : undefined);
    build.onLoad({ filter: /.*/, namespace: 'vessarin-page-module' }, () => ({
      contents: `export { MODULE } from ${JSON.stringify(join(here, 'page', 'module.js'))};\n` +
        `export const VERSION = ${JSON.stringify(programVersion())};\n`,
      resolveDir: join(here, 'page'),
      loader: 'js',
    }));
  },
};

// The kana step and WanaKana fill tables as they load, which the bundler cannot tell from
// effects that matter; they matter to nothing that does not call them, so that they stay out
// of the page's own script, which does not.
const kanaStep = {
  name: 'vessarin-kana-step',
  setup(build) {
    build.onResolve({ filter: /^(wanakana|\.\/kana\.js)$/ }, async ({ path, pluginData, ...args }) => {
      if (pluginData === kanaStep) {
        return undefined;
      }
      const found = await build.resolve(path, { kind: args.kind, importer: args.importer, resolveDir: args.resolveDir, pluginData: kanaStep });
      return { ...found, sideEffects: false };
    });
  },
};

const [modulePath, outputPath] = process.argv.slice(2);
if (!modulePath || !outputPath) {
  console.error('usage: node build.mjs MODULE.wasm OUTPUT.html');
  process.exit(2);
}

// Two scripts: the page's own, which reads, and the parts a reading does not need
// (page/late.js), which the page's own runs once the reading's frame is drawn, so that the
// browser compiles and runs only the reading's path before that frame. The second hands its
// parts over in window.vessarinLate.
const bundled = async (entry) => (await esbuild.build({
  entryPoints: [join(here, 'page', entry)],
  absWorkingDir: root,
  bundle: true,
  minify: true,
  format: 'iife',
  target: 'es2020',
  charset: 'utf8',
  legalComments: 'none',
  plugins: [pageModule, kanaStep],
  write: false,
})).outputFiles[0].text.trim();
// Most functions of the page's own script run on the way to a shared link's reading: the
// magic comment has V8 compile them all with the script, in one pass, instead of first
// skimming each one and compiling it again at its first call.
const script = `//# allFunctionsCalledOnLoad\n${await bundled('main.js')}`;
const late = await bundled('late.js');
const style = (
  await esbuild.transform(['style.css', 'app.css'].map((name) => readFileSync(join(here, 'page', name), 'utf8')).join('\n'), {
    loader: 'css',
    minify: true,
    charset: 'utf8',
  })
).code.trim();

// The inlined texts must not end their element early.
if (/<\/script/i.test(script + late) || /<\/style/i.test(style)) {
  throw new Error('an inlined script or style holds its own end tag');
}

const licence = readFileSync(require.resolve('wanakana/LICENSE'), 'utf8').trim();
const kanaVersion = require('wanakana/package.json').version;
if (licence.includes('--')) {
  throw new Error('the licence text cannot go into an HTML comment');
}
const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const parts = {
  VERSION: programVersion(),
  SCRIPT_HASH: hash(script),
  STYLE_HASH: hash(style),
  STYLE: style,
  SCRIPT: script,
  LATE_HASH: hash(late),
  LATE: late,
  // Compressed, the module takes 16 KB of base64 instead of 39 KB; the page inflates it
  // with the browser's DecompressionStream.
  CORE: deflateRawSync(readFileSync(modulePath), { level: constants.Z_BEST_COMPRESSION }).toString('base64'),
  LICENCES: `The kana-to-romaji step bundles WanaKana ${kanaVersion} (toRomaji and what it uses):\n${licence}\n`,
};
// The app's colours are the style's: the title bar is the page's blue in the light scheme
// and its background in the dark one, and the icons are white on that blue.
const css = readFileSync(join(here, 'page', 'style.css'), 'utf8');
const colour = (block, name) => new RegExp(`--${name}:\\s*(#[0-9a-f]{6});`).exec(css.slice(css.indexOf(block)))[1];
const light = { accent: colour(':root', 'accent'), background: colour(':root', 'background') };
const dark = { background: colour('(prefers-color-scheme: dark)', 'background') };
const look = { ground: light.accent, ink: '#ffffff' };
parts.TAB_ICON = iconUrl(look);
parts.THEME_LIGHT = light.accent;
parts.THEME_DARK = dark.background;
const manifest = readFileSync(join(here, 'page', 'site', 'manifest.webmanifest'), 'utf8');
const { theme_color: themeColour, background_color: backgroundColour } = JSON.parse(manifest);
if (themeColour !== light.accent || backgroundColour !== light.background) {
  throw new Error(`the manifest's colours ${themeColour} and ${backgroundColour} are not the style's ${light.accent} and ${light.background}`);
}
const template = readFileSync(join(here, 'page', 'index.html'), 'utf8');
const pageOf = (values) => template.replace(/@([A-Z_]+)@/g, (whole, name) => {
  if (!(name in values)) {
    throw new Error(`index.html names an unknown part ${whole}`);
  }
  return values[name];
});
// The one file asks for nothing: no manifest, no worker.
const page = pageOf({ ...parts, APP_HEAD: '', APP_POLICY: '' });
writeFileSync(outputPath, page);
console.log(`${outputPath}: ${Buffer.byteLength(page)} bytes`);

// The site's page registers the worker in a script of its own, hashed like the page's.
const register = "if('serviceWorker'in navigator)navigator.serviceWorker.register('sw.js')";
const site = join(dirname(outputPath), 'site');
mkdirSync(site, { recursive: true });
const files = {
  'index.html': pageOf({
    ...parts,
    SCRIPT_HASH: `${parts.SCRIPT_HASH} ${hash(register)}`,
    // The icons of the manifest are images of the site's own.
    APP_POLICY: " 'self'; manifest-src 'self'; worker-src 'self'",
    APP_HEAD: '<link rel="manifest" href="manifest.webmanifest">\n<link rel="apple-touch-icon" href="apple-touch-icon.png">\n'
      + `<script>${register}</script>\n`,
  }),
  'manifest.webmanifest': manifest,
  'icon-192.png': icon(192, look),
  'icon-512.png': icon(512, look),
  'icon-maskable-512.png': icon(512, { ...look, kind: 'maskable' }),
  'apple-touch-icon.png': icon(180, { ...look, kind: 'apple' }),
};
// The worker's cache is named by what it keeps, so that each new build replaces it.
const version = createHash('sha256');
for (const content of Object.values(files)) {
  version.update(content);
}
// It keeps every file of the site but itself, the page also under the folder's own name.
const kept = JSON.stringify(['./', ...Object.keys(files)]).slice(1, -1);
files['sw.js'] = readFileSync(join(here, 'page', 'site', 'sw.js'), 'utf8')
  .replace('@VERSION@', version.digest('hex').slice(0, 16)).replace("'@FILES@'", kept);
let total = 0;
for (const [name, content] of Object.entries(files)) {
  writeFileSync(join(site, name), content);
  total += Buffer.byteLength(content);
}
console.log(`${site}: ${Object.keys(files).length} files, ${total} bytes`);
