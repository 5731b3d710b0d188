// Measures the web page in headless Chromium: its size, the time from opening a shared
// link to its reading, and the cost of one reading composed in the page. It reports; it
// never fails on a figure.
//
//   node bench/web/bench.mjs [RUNS]      RUNS page loads for the opening times (30)
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const { chromium } = createRequire(join(root, 'package.json'))('playwright-core');
const pagePath = join(root, 'build-web', 'vessarin.html');
const modulePath = join(root, 'build-web', 'src', 'front', 'web', 'vessarin.wasm');
const runs = Number(process.argv[2] ?? 30);

const html = readFileSync(pagePath, 'utf8');
const part = (pattern) => (pattern.exec(html) ?? ['', ''])[1];
const sizes = [
  ['vessarin.html', Buffer.byteLength(html)],
  ['vessarin.html, gzip -9', gzipSync(html, { level: 9 }).length],
  ['module (vessarin.wasm)', readFileSync(modulePath).length],
  ['module as base64', part(/<script type="application\/octet-stream" id="core">([^<]*)</).length],
  ['script (page and kana step, minified)', Buffer.byteLength(part(/<script>([^]*?)<\/script>/))],
  ['style (minified)', Buffer.byteLength(part(/<style>([^]*?)<\/style>/))],
];
console.log('| part | bytes |\n|---|---|');
for (const [name, bytes] of sizes) {
  console.log(`| ${name} | ${bytes.toLocaleString('en')} |`);
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
});
const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
// Notes the moment the reading arrives in the document, in the page's own clock, which
// starts when the navigation does.
await context.addInitScript(() => {
  new MutationObserver((changes, observer) => {
    const reading = document.getElementById('reading');
    if (reading && reading.textContent !== '') {
      window.readingAt = performance.now();
      observer.disconnect();
    }
  }).observe(document, { childList: true, subtree: true, characterData: true });
});

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The floor: the same document with the reading written into it and no script at all,
// which is the least any page showing this reading costs the browser.
const words = ['/t1990,5,3', '/sKATOH,JUNPEI', '/d3,20'];
const reading = spawnSync(join(root, 'build', 'vessarin'), words, { env: { LC_ALL: 'C.UTF-8' }, encoding: 'utf8' }).stdout;
const escaped = reading.replace(/&/g, '&amp;').replace(/</g, '&lt;');
const floorPath = join(root, 'build-web', 'bench-static.html');
writeFileSync(floorPath, html
  .replace(/<script[^]*?<\/script>/g, '')
  .replace('<pre id="reading" tabindex="0" hidden></pre>', `<pre id="reading" tabindex="0">${escaped}</pre>`));

async function open(url) {
  const times = { reading: [], paint: [], load: [] };
  for (let i = 0; i < runs; ++i) {
    const page = await context.newPage();
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0);
    const got = await page.evaluate(() => ({
      reading: window.readingAt,
      paint: performance.getEntriesByName('first-contentful-paint')[0].startTime,
      load: performance.getEntriesByType('navigation')[0].loadEventStart,
    }));
    for (const key of Object.keys(times)) {
      times[key].push(got[key]);
    }
    await page.close();
  }
  return times;
}
const link = `${pathToFileURL(pagePath).href}?t=1990,5,3&s=KATOH,JUNPEI&d=3,20`;
const floor = await open(pathToFileURL(floorPath).href);
const opening = await open(link);

const page = await context.newPage();
await page.goto(link);
const composing = await page.evaluate(() => {
  // The module alone, as the page loads it: base64 decoding, compiling, instantiating.
  const started = performance.now();
  const bytes = Uint8Array.fromBase64(document.getElementById('core').textContent.trim());
  const core = new WebAssembly.Instance(new WebAssembly.Module(bytes), {}).exports;
  core._initialize();
  const loading = performance.now() - started;

  const words = new TextEncoder().encode('/t1990,5,3\0/sKATOH,JUNPEI\0/d3,20\0');
  const calls = 20000;
  let at = performance.now();
  for (let i = 0; i < calls; ++i) {
    new Uint8Array(core.memory.buffer, core.vessarin_input(), words.length).set(words);
    core.vessarin_compose(words.length);
    new TextDecoder().decode(new Uint8Array(core.memory.buffer, core.vessarin_page(), core.vessarin_page_size()));
  }
  const compose = ((performance.now() - at) / calls) * 1000;

  // A whole reading from the form: words, the core, the page's text and the command line,
  // then the address apart, which Chromium hands to its browser process.
  const form = document.getElementById('form');
  const readings = 200;
  const replaceState = history.replaceState;
  history.replaceState = () => {};
  at = performance.now();
  for (let i = 0; i < readings; ++i) {
    form.requestSubmit();
  }
  const reading = ((performance.now() - at) / readings) * 1000;
  history.replaceState = replaceState;
  at = performance.now();
  for (let i = 0; i < readings; ++i) {
    history.replaceState(null, '', `?t=1990,5,3&s=KATOH,JUNPEI&d=3,${i % 31}`);
  }
  const address = ((performance.now() - at) / readings) * 1000;
  return { loading, compose, reading, address };
});
await browser.close();

const fixed = (ms) => ms.toFixed(1);
console.log(`\nChromium ${browser.version()}, ${runs} openings of the shared link from file:// (median, ms from navigation start)\n`);
console.log('| page | reading in the document | first contentful paint | load event |\n|---|---|---|---|');
for (const [name, times] of [['vessarin.html?t=1990,5,3&s=KATOH,JUNPEI&d=3,20', opening], ['the same reading as static HTML, no script', floor]]) {
  console.log(`| ${name} | ${fixed(median(times.reading))} | ${fixed(median(times.paint))} | ${fixed(median(times.load))} |`);
}
console.log('\n| in the page | time |\n|---|---|');
console.log(`| decoding, compiling and instantiating the module | ${composing.loading.toFixed(2)} ms |`);
console.log(`| composing the three readings in the module (and decoding the page's text) | ${composing.compose.toFixed(1)} µs |`);
console.log(`| one reading from the form (words, core, #reading, command line) | ${composing.reading.toFixed(1)} µs |`);
console.log(`| updating the address (history.replaceState) | ${composing.address.toFixed(1)} µs |`);
