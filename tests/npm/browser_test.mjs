// The package in a browser, as a web developer meets it: the TypeScript consumer bundled
// with esbuild against the package installed offline into an empty project, run in headless
// Chromium (Debian's, driven by playwright-core), must show what the terminal program
// prints for the same words. The README's plain <script type="module"> is served as it is.
import { copyFileSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { extname, join, normalize } from 'node:path';
import { pathToFileURL } from 'node:url';

import { openPage } from '../browser.mjs';
import { check, differ, finish, installPackage, native, root } from './support.mjs';

const require = createRequire(join(root, 'package.json'));
const esbuild = require('esbuild');

const project = installPackage();
copyFileSync(join(root, 'tests', 'npm', 'consumer.ts'), join(project, 'consumer.ts'));
await esbuild.build({
  entryPoints: [join(project, 'consumer.ts')],
  absWorkingDir: project,
  outfile: join(project, 'consumer.js'),
  bundle: true,
  format: 'iife',
  platform: 'browser',
  target: 'es2020',
  logLevel: 'error',
});
writeFileSync(join(project, 'consumer.html'), `<!doctype html>
<html lang="ja"><head><meta charset="utf-8"><title>vessarin consumer</title></head>
<body><pre id="text"></pre><p><output id="status"></output> <output id="stream"></output> <output id="version"></output></p>
<pre id="record"></pre>
<script src="consumer.js"></script></body></html>
`);

const { browser, page, requests, complaints } = await openPage();

const shown = () => page.evaluate(() => Object.fromEntries(['text', 'status', 'stream', 'version', 'record']
  .map((id) => [id, document.getElementById(id).textContent])));

// The words, and what read refuses for those that give no record.
const CASES = [
  [['/t1990,5,3', '/sKATOH,JUNPEI', '/d3,20']],
  [['/sKATOH,RHYTHM']],
  [['/s加藤,純平', '/d31,0']],
  [['/t1990,13,3'], 'refused 0 month'],
  [['--help'], 'refused 0 null'],
  [['--version'], 'refused 0 null'],
  [[], 'refused -1 null'],
];
const consumerUrl = pathToFileURL(join(project, 'consumer.html')).href;
for (const [words, refusal] of CASES) {
  await check(`the bundled consumer shows ${JSON.stringify(words)}`, async () => {
    await page.goto('about:blank');
    await page.goto(`${consumerUrl}#${encodeURIComponent(JSON.stringify(words))}`);
    const got = await shown();
    const want = native(words);
    const wantText = want.status === 1 ? want.stderr : want.stdout;
    const wantStream = want.status === 1 ? 'error' : 'output';
    if (got.status !== String(want.status) || got.stream !== wantStream || got.version !== '1.00') {
      return `status ${got.status}, stream ${got.stream}, version ${got.version}`;
    }
    const record = refusal ?? JSON.stringify(JSON.parse(native([...words, '--json']).stdout));
    return differ(wantText, got.text) || differ(record, got.record);
  });
}

// The README's example for a browser without a bundler, on a page served from the project.
const readme = readFileSync(join(project, 'node_modules', 'vessarin', 'README.md'), 'utf8');
const snippet = /^```html\n([\s\S]*?)^```$/m.exec(readme)?.[1];
writeFileSync(join(project, 'plain.html'), `<!doctype html>\n<meta charset="utf-8">\n<link rel="icon" href="data:,">\n<title>plain</title>\n<pre></pre>\n${snippet}`);
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8' };
const server = createServer((request, response) => {
  const path = normalize(join(project, decodeURIComponent(new URL(request.url, 'http://localhost').pathname)));
  try {
    const body = readFileSync(path);
    response.writeHead(200, { 'content-type': TYPES[extname(path)] ?? 'application/octet-stream' });
    response.end(body);
  } catch {
    response.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
await check('the README\'s plain <script type="module"> shows the reading', async () => {
  if (!snippet) {
    return 'the README has no html example';
  }
  await page.goto(`http://127.0.0.1:${server.address().port}/plain.html`);
  await page.waitForFunction(() => document.querySelector('pre').textContent !== '', null, { timeout: 10000 });
  const text = await page.evaluate(() => document.querySelector('pre').textContent);
  return differ(native(['/sKATOH,JUNPEI']).stdout, text);
});
server.close();

await check('no complaint and no request beyond the pages and their scripts', () => {
  const foreign = requests.filter((url) => !url.startsWith('file://') && !url.startsWith('http://127.0.0.1:') && url !== 'about:blank');
  return complaints.length === 0 && foreign.length === 0 ? '' : `${complaints.join('; ')} ${foreign.join(' ')}`;
});

await browser.close();
finish('npm-browser');
