// Shared by the npm package's tests: the terminal program to compare with, the packed
// tarball installed offline into an empty project, and the counters behind each script's
// closing line.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { root } from '../command_lines.mjs';

export { native, program, root } from '../command_lines.mjs';
export const tarball = process.env.VESSARIN_TARBALL ?? join(root, 'build-npm', 'vessarin-1.0.0.tgz');


// npm as a user with no registry at hand runs it: offline, with a cache of its own that
// holds nothing, and without asking whether npm itself is new enough.
export function npmEnvironment(project) {
  return {
    ...process.env,
    npm_config_offline: 'true',
    npm_config_cache: join(project, '.npm-cache'),
    npm_config_update_notifier: 'false',
    npm_config_fund: 'false',
    npm_config_audit: 'false',
  };
}

// Makes an empty ES module project in a temporary folder and installs the tarball into it
// as a user would, with `npm install`. The folder goes when the test ends.
export function installPackage() {
  const project = mkdtempSync(join(tmpdir(), 'vessarin-npm-'));
  process.on('exit', () => rmSync(project, { recursive: true, force: true }));
  writeFileSync(join(project, 'package.json'), `${JSON.stringify({ name: 'consumer', private: true, type: 'module' })}\n`);
  const install = spawnSync('npm', ['install', tarball], { cwd: project, env: npmEnvironment(project), encoding: 'utf8' });
  if (install.status !== 0) {
    throw new Error(`npm install of ${tarball} failed: ${install.stderr}`);
  }
  return project;
}

// Imports the package by its name from a module of the project, so that Node.js resolves
// it through the project's node_modules and the package's exports map.
export async function importPackage(project) {
  const entry = join(project, 'entry.mjs');
  writeFileSync(entry, "export * from 'vessarin';\n");
  return import(pathToFileURL(entry).href);
}

export { check, differ, finish } from '../harness.mjs';
