// Makes the npm package's folder: the interface module bundled into one ES module with the
// WebAssembly module inlined as base64, its types, the bin, the README, the licence and the
// manifest. `npm pack FOLDER` then makes the tarball.
//
//   node build.mjs MODULE.wasm FOLDER
//
// modulePlugin is the same inlining for any other esbuild build that bundles vessarin.js
// from the source tree, such as the web page's.
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..', '..');
const entry = join(here, 'vessarin.js');

// The program's version, as project(VERSION) in CMakeLists.txt gives it: the one place it is
// written, from which the package's interface and the web page take theirs while they are
// built.
export function programVersion() {
  return /^project\(vessarin VERSION ([0-9.]+)/m.exec(readFileSync(join(root, 'CMakeLists.txt'), 'utf8'))[1];
}

// An esbuild plugin that gives vessarin.js its ./module.js: the module's bytes as base64, and
// the program's version.
export function modulePlugin(modulePath) {
  return {
    name: 'vessarin-module',
    setup(build) {
      // The path names the module in the bundle's comments; where it was built does not.
      build.onResolve({ filter: /^\.\/module\.js$/ }, (args) =>
        resolve(args.importer) === entry ? { path: 'vessarin.wasm', namespace: 'vessarin-module' } : undefined);
      build.onLoad({ filter: /.*/, namespace: 'vessarin-module' }, () => ({
        contents: `export const MODULE = ${JSON.stringify(readFileSync(modulePath).toString('base64'))};\n` +
          `export const VERSION = ${JSON.stringify(programVersion())};\n`,
        loader: 'js',
      }));
    },
  };
}

async function main() {
  const [modulePath, folder] = process.argv.slice(2);
  if (!modulePath || !folder) {
    console.error('usage: node build.mjs MODULE.wasm FOLDER');
    process.exit(2);
  }
  const esbuild = createRequire(join(root, 'package.json'))('esbuild');
  const manifest = JSON.parse(readFileSync(join(here, 'package.json'), 'utf8'));

  // The package's version is the program's, written as semver.
  const version = programVersion();
  const [major, minor] = version.split('.').map(Number);
  if (manifest.version !== `${major}.${minor}.0`) {
    throw new Error(`package.json has version ${manifest.version}, the program ${version}`);
  }

  const bundle = await esbuild.build({
    entryPoints: [entry],
    absWorkingDir: root,
    bundle: true,
    format: 'esm',
    platform: 'neutral',
    target: 'es2020',
    charset: 'utf8',
    banner: { js: `// vessarin ${version}, MIT licence (see LICENSE). The WebAssembly module is inlined as base64.` },
    plugins: [modulePlugin(modulePath)],
    write: false,
  });

  rmSync(folder, { recursive: true, force: true });
  mkdirSync(join(folder, 'bin'), { recursive: true });
  writeFileSync(join(folder, 'vessarin.js'), bundle.outputFiles[0].text);
  copyFileSync(join(here, 'vessarin.d.ts'), join(folder, 'vessarin.d.ts'));
  for (const name of ['vessarin.js', 'whole.js']) {
    copyFileSync(join(here, 'bin', name), join(folder, 'bin', name));
  }
  copyFileSync(join(here, 'README.md'), join(folder, 'README.md'));
  copyFileSync(join(root, 'LICENSE'), join(folder, 'LICENSE'));
  copyFileSync(join(here, 'package.json'), join(folder, 'package.json'));
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  await main();
}
