// Measures the web page in headless Chromium: its size, the time from opening a shared
// link to its reading (long and hostile links too), the time a saved list of 50 people takes
// to open on 「今日の運勢」, the time a month takes to be drawn, and the cost of one reading
// composed in the page. It reports; it never fails on a figure.
//
//   node bench/web/bench.mjs [RUNS]      RUNS page loads for the opening times (30)
//
// VESSARIN_HTML names another build of the page to measure; VESSARIN_BEFORE one kept from
// before a change, which is then opened in the turns of the slowed shared link too.
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { deflateRawSync, gzipSync } from 'node:zlib';

import { CHROMIUM, QUIET_FLAGS, chromium } from '../../tests/browser.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const pagePath = process.env.VESSARIN_HTML ?? join(root, 'build-web', 'vessarin.html');
const modulePath = join(root, 'build-web', 'src', 'platform', 'wasm', 'vessarin.wasm');
const runs = Number(process.argv[2] ?? 30);

const html = readFileSync(pagePath, 'utf8');
const part = (pattern) => (pattern.exec(html) ?? ['', ''])[1];
const sizes = [
  ['vessarin.html', Buffer.byteLength(html)],
  ['vessarin.html, gzip -9', gzipSync(html, { level: 9 }).length],
  ['module (vessarin.wasm)', readFileSync(modulePath).length],
  ['module, raw DEFLATE', deflateRawSync(readFileSync(modulePath), { level: 9 }).length],
  ['module, raw DEFLATE as base64', part(/<script type="application\/octet-stream" id="core">([^<]*)</).length],
  ['script (the form, the link, layout and the package\'s interface, minified)', Buffer.byteLength(part(/<script id="page-script">([^]*?)<\/script>/))],
  ['second script, run after the reading\'s frame (kana step, people, sharing, month, minified)', Buffer.byteLength(part(/<script type="text\/plain" id="late-script">([^]*?)<\/script>/))],
  ['style (minified)', Buffer.byteLength(part(/<style>([^]*?)<\/style>/))],
];
console.log('| part | bytes |\n|---|---|');
for (const [name, bytes] of sizes) {
  console.log(`| ${name} | ${bytes.toLocaleString('en')} |`);
}

const browser = await chromium.launch({ executablePath: CHROMIUM, args: QUIET_FLAGS });
const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
// Notes the moment the reading arrives in the document, in the page's own clock, which
// starts when the navigation does; the moment the frame after it has been drawn (a message
// posted from the frame's animation callback comes back once the frame is done); the moment
// the page's own script first runs (its first act is to look up the module's element); and
// the longest task.
await context.addInitScript(() => {
  const { getElementById } = Document.prototype;
  Document.prototype.getElementById = function first(id) {
    if (id === 'core') {
      window.scriptAt ??= performance.now();
    }
    return getElementById.call(this, id);
  };
  window.longest = 0;
  new PerformanceObserver((list) => {
    window.longest = Math.max(window.longest, ...list.getEntries().map((entry) => entry.duration));
  }).observe({ type: 'longtask', buffered: true });
  new MutationObserver((changes, observer) => {
    const result = document.getElementById('result');
    if (result && !result.hasAttribute('aria-busy')) {
      window.readingAt = performance.now();
      observer.disconnect();
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          window.paintedAt = performance.now();
        };
        channel.port2.postMessage(null);
      });
    }
  }).observe(document, { childList: true, subtree: true, characterData: true, attributes: true });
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
const floorPath = join(dirname(pagePath), 'bench-static.html');
writeFileSync(floorPath, html
  .replace(/<script[^]*?<\/script>/g, '')
  .replace(' aria-busy="true"', '')
  .replace('<details id="text" hidden>', '<details id="text" open>')
  .replace('<pre id="reading" tabindex="0"></pre>', `<pre id="reading" tabindex="0">${escaped}</pre>`));

async function open(url, count = runs, rate = 1) {
  const times = { reading: [], painted: [], paint: [], load: [], answer: [], longest: [] };
  for (let i = 0; i < count; ++i) {
    const page = await context.newPage();
    if (rate !== 1) {
      const session = await context.newCDPSession(page);
      await session.send('Emulation.setCPUThrottlingRate', { rate });
    }
    await page.goto(url, { waitUntil: 'load', timeout: 120000 });
    await page.waitForFunction(() => window.paintedAt && performance.getEntriesByName('first-contentful-paint').length > 0, null, { timeout: 120000 });
    const got = await page.evaluate(() => ({
      reading: window.readingAt,
      painted: window.paintedAt,
      paint: performance.getEntriesByName('first-contentful-paint')[0].startTime,
      load: performance.getEntriesByType('navigation')[0].loadEventStart,
      answer: window.readingAt - (window.scriptAt ?? 0),
      longest: window.longest,
    }));
    for (const key of Object.keys(times)) {
      times[key].push(got[key]);
    }
    await page.close();
  }
  return times;
}
const link = `${pathToFileURL(pagePath).href}?t=1990,5,3&s=KATOH,JUNPEI&d=3,20`;
// A second floor: the page's own document as the shared link's reading arrives in it (the
// reading's blocks, the form as the link filled it), with its scripts taken out. Between it
// and the first floor is what laying out the blocks costs over the plain text; between the
// page and it, what the page's script costs.
const blocksPath = join(dirname(pagePath), 'bench-static-blocks.html');
{
  const snapshot = await browser.newPage();
  await snapshot.addInitScript(() => {
    new MutationObserver((changes, observer) => {
      const result = document.getElementById('result');
      if (result && !result.hasAttribute('aria-busy')) {
        observer.disconnect();
        const copy = document.documentElement.cloneNode(true);
        copy.querySelectorAll('script').forEach((script) => script.remove());
        window.snapshot = `<!doctype html>\n${copy.outerHTML}`;
      }
    }).observe(document, { childList: true, subtree: true, attributes: true });
  });
  await snapshot.goto(link);
  writeFileSync(blocksPath, await (await snapshot.waitForFunction(() => window.snapshot)).jsonValue());
  await snapshot.close();
}
const floor = await open(pathToFileURL(floorPath).href);
const opening = await open(link);
// Links that once froze the tab: 90 KB and 270 KB of U+FDFA, which NFKC makes 18 characters
// each, in a name and in a birth date; and a word that fills the module's input exactly.
const ligatures = (count) => '%EF%B7%BA'.repeat(count);
const longLinks = [
  ['?s= and U+FDFA 10,000 times (90 KB)', `?s=${ligatures(10000)}`],
  ['?s= and U+FDFA 30,000 times (270 KB)', `?s=${ligatures(30000)}`],
  ['?t=1990,5,3, and U+FDFA 7,000 times (63 KB, read)', `?t=1990,5,3,${ligatures(7000)}`],
  ['?t=1990,5,3, and U+FDFA 10,000 times (90 KB, too long)', `?t=1990,5,3,${ligatures(10000)}`],
  ['?t=1990,5,3, and 262,132 nines (the input exactly)', `?t=1990,5,3,${'9'.repeat(262132)}`],
];
const longTimes = [];
for (const [name, query] of longLinks) {
  longTimes.push([name, await open(`${pathToFileURL(pagePath).href}${query}`, Math.min(runs, 5))]);
}
// The same shared link, and the floor, on a CPU four times slower, as a cheap phone is.
const slowed = await open(link, runs, 4);
const slowedFloor = await open(pathToFileURL(floorPath).href, runs, 4);
// The same again in turns, one opening of each page after the other, so that each meets the
// machine's load alike: the shared link's frame against the static page's.
const turnPages = [['vessarin.html', link], ['the same reading as static HTML, no script', pathToFileURL(floorPath).href],
  ['the page\'s own document at its reading, as static HTML, no script', pathToFileURL(blocksPath).href]];
if (process.env.VESSARIN_BEFORE) {
  turnPages.push(['the page before (VESSARIN_BEFORE)', `${pathToFileURL(process.env.VESSARIN_BEFORE).href}?t=1990,5,3&s=KATOH,JUNPEI&d=3,20`]);
}
const turns = turnPages.map(() => []);
for (let i = 0; i < runs; ++i) {
  for (const [at, [, url]] of turnPages.entries()) {
    turns[at].push(...(await open(url, 1, 4)).painted);
  }
}
// Links of 2 MB, of each shape that once cost the most, at normal speed and four times
// slowed: the time from the page's own script to the answer (the browser alone takes about a
// second to hand the page a 2 MB address), and the longest task.
const megabytes = [
  ['100,000 times t=1990,5,3 (1.1 MB)', `?${'t=1990,5,3&'.repeat(100000)}`],
  ['s= and 2,000,000 letters', `?s=${'A'.repeat(2000000)}`],
  ['500,000 times s=A', `?${'s=A&'.repeat(500000)}`],
  ['t=1990,5,3, and 2,000,000 nines', `?t=1990,5,3,${'9'.repeat(2000000)}`],
  ['150,000 different d (1.6 MB)', `?${Array.from({ length: 150000 }, (_, i) => `d=${(i % 31) + 1},${i}`).join('&')}`],
  ['s= and U+FDFA 220,000 times', `?s=${ligatures(220000)}`],
  ['x= and 2,000,000 letters (no parameter of the page)', `?x=${'A'.repeat(2000000)}`],
];
const megabyteTimes = [];
for (const [name, query] of megabytes) {
  const url = `${pathToFileURL(pagePath).href}${query}`;
  megabyteTimes.push([name, await open(url, Math.min(runs, 5)), await open(url, Math.min(runs, 5), 4)]);
}

// A saved list of 50 people, opened without a link: the time from navigation start until a
// section headed 「今日の運勢」 is shown, or null where the page has none.
const peopleDocument = JSON.stringify({
  format: 'vessarin-people',
  version: 1,
  people: Array.from({ length: 50 }, (_, i) => ({
    name: `人 ${i + 1}`,
    words: [`/t${1950 + i},${(i % 12) + 1},${(i % 28) + 1}`, `/s${'KATOH'.slice(0, (i % 5) + 1)},JUNPEI`, `/d${(i % 31) + 1},${(i % 30) + 1}`],
  })),
});
const peopleContext = await browser.newContext({ viewport: { width: 360, height: 780 } });
await peopleContext.addInitScript((stored) => {
  localStorage.setItem('vessarin.people', stored);
  const shown = () => [...document.querySelectorAll('section')].some((section) => {
    const heading = section.querySelector('h2, h3');
    return heading?.textContent.trim().startsWith('今日の運勢') && section.checkVisibility() && heading.checkVisibility();
  });
  const look = () => {
    if (window.todayAt === undefined && shown()) {
      window.todayAt = performance.now();
    }
    if (window.todayAt === undefined) {
      requestAnimationFrame(look);
    }
  };
  requestAnimationFrame(look);
}, peopleDocument);
const todayTimes = [];
for (let i = 0; i < runs; ++i) {
  const opened = await peopleContext.newPage();
  await opened.goto(pathToFileURL(pagePath).href);
  todayTimes.push(await opened.waitForFunction(() => window.todayAt, null, { timeout: 3000 }).then(() => opened.evaluate(() => window.todayAt), () => null));
  await opened.close();
}
await peopleContext.close();

const page = await context.newPage();
await page.goto(pathToFileURL(pagePath).href);
// A month drawn for a birth day typed, and for the month after: the time of the page's own
// work, and until the frame after it has been drawn.
await page.waitForSelector('#month:not([aria-busy])', { state: 'attached', timeout: 5000 }).catch(() => {});
const months = await page.evaluate(async () => {
  const field = document.getElementById('t-day');
  const next = document.getElementById('month-next');
  if (!document.getElementById('month-table')) {
    return null;
  }
  const drawn = () => new Promise((resolve) => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve(performance.now());
    channel.port2.postMessage(null);
  }));
  const times = { typed: [], typedFrame: [], next: [], nextFrame: [] };
  for (let i = 0; i < 30; ++i) {
    await drawn();
    let at = performance.now();
    field.value = String((i % 31) + 1);
    field.dispatchEvent(new Event('input', { bubbles: true }));
    times.typed.push(performance.now() - at);
    times.typedFrame.push((await drawn()) - at);
    at = performance.now();
    next.click();
    times.next.push(performance.now() - at);
    times.nextFrame.push((await drawn()) - at);
  }
  return times;
});

await page.goto(link);
const composing = await page.evaluate(async () => {
  // The module alone, as the page loads it: base64 decoding, compiling, instantiating.
  const started = performance.now();
  const packed = Uint8Array.fromBase64(document.getElementById('core').textContent.trim());
  const stream = new DecompressionStream('deflate-raw');
  const writer = stream.writable.getWriter();
  writer.write(packed);
  writer.close();
  const bytes = new Uint8Array(await new Response(stream.readable).arrayBuffer());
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

const fixed = (ms) => (ms === null ? 'none' : ms.toFixed(1));
console.log(`\nChromium ${browser.version()}, ${runs} openings of the shared link from file:// (median, ms from navigation start)\n`);
console.log('| page | reading in the document | its frame drawn | first contentful paint | load event |\n|---|---|---|---|---|');
for (const [name, times] of [['vessarin.html?t=1990,5,3&s=KATOH,JUNPEI&d=3,20', opening], ['the same reading as static HTML, no script', floor]]) {
  console.log(`| ${name} | ${fixed(median(times.reading))} | ${fixed(median(times.painted))} | ${fixed(median(times.paint))} | ${fixed(median(times.load))} |`);
}
console.log(`\nThe shared link with the CPU slowed four times (median of ${runs}, ms from navigation start)\n`);
console.log('| page | reading in the document | its frame drawn | first contentful paint | from the page\'s script to the reading |\n|---|---|---|---|---|');
console.log(`| vessarin.html?t=1990,5,3&s=KATOH,JUNPEI&d=3,20 | ${fixed(median(slowed.reading))} | ${fixed(median(slowed.painted))} | ${fixed(median(slowed.paint))} | ${fixed(median(slowed.answer))} |`);
console.log(`| the same reading as static HTML, no script | ${fixed(median(slowedFloor.reading))} | ${fixed(median(slowedFloor.painted))} | ${fixed(median(slowedFloor.paint))} | |`);
console.log(`\nIn turns, with the CPU slowed four times (median of ${runs} of each, ms from navigation start)\n`);
// The spread: the middle half of the frames, and of each turn's ratio to the static page
// opened in the same turn.
const quartiles = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return [sorted[Math.floor((sorted.length - 1) / 4)], sorted[Math.ceil((3 * (sorted.length - 1)) / 4)]];
};
console.log('| page | its frame drawn | middle half | against the static page | each turn\'s ratio, median and middle half |\n|---|---|---|---|---|');
for (const [at, [name]] of turnPages.entries()) {
  const ratios = turns[at].map((time, turn) => time / turns[1][turn]);
  const [low, high] = quartiles(turns[at]);
  const [lowRatio, highRatio] = quartiles(ratios);
  console.log(`| ${name} | ${fixed(median(turns[at]))} | ${fixed(low)}–${fixed(high)} | ${(median(turns[at]) / median(turns[1])).toFixed(2)}× | ${median(ratios).toFixed(2)}× (${lowRatio.toFixed(2)}×–${highRatio.toFixed(2)}×) |`);
}
console.log(`\nLinks of up to 2 MB (median of ${Math.min(runs, 5)}, ms from the page's own script to the answer, and the longest task)\n`);
console.log('| link | answer | longest task | answer, CPU ÷4 | longest task, CPU ÷4 |\n|---|---|---|---|---|');
for (const [name, normal, slow] of megabyteTimes) {
  console.log(`| ${name} | ${fixed(median(normal.answer))} | ${fixed(median(normal.longest))} | ${fixed(median(slow.answer))} | ${fixed(median(slow.longest))} |`);
}
console.log(`\nLong links from file:// (median of ${Math.min(runs, 5)}, ms from navigation start)\n`);
console.log('| link | read and shown | first contentful paint |\n|---|---|---|');
for (const [name, times] of longTimes) {
  console.log(`| ${name} | ${fixed(median(times.reading))} | ${fixed(median(times.paint))} |`);
}
const shownToday = todayTimes.filter((time) => time !== null);
console.log(`\nA saved list of 50 people opened without a link, at 360×780 (median of ${runs}, ms from navigation start)\n`);
console.log(shownToday.length === 0
  ? 'The page shows no section headed 「今日の運勢」 within 3 s: nothing to measure.'
  : `| 「今日の運勢」 shown | ${fixed(median(shownToday))} (${shownToday.length} of ${runs} openings) |\n|---|---|`);
console.log('\nA month drawn (median of 30, ms)\n');
if (months === null) {
  console.log('The page shows no month.');
} else {
  console.log('| the month | the page\'s work | until its frame is drawn |\n|---|---|---|');
  console.log(`| for a birth day typed | ${fixed(median(months.typed))} | ${fixed(median(months.typedFrame))} |`);
  console.log(`| the month after (次の月) | ${fixed(median(months.next))} | ${fixed(median(months.nextFrame))} |`);
}

console.log('\n| in the page | time |\n|---|---|');
console.log(`| decoding, inflating, compiling and instantiating the module | ${composing.loading.toFixed(2)} ms |`);
console.log(`| composing the three readings in the module (and decoding the page's text) | ${composing.compose.toFixed(1)} µs |`);
console.log(`| one reading from the form (words, core, record, blocks, #reading, command line, and the layout that bringing it into view forces) | ${composing.reading.toFixed(1)} µs |`);
console.log(`| updating the address (history.replaceState) | ${composing.address.toFixed(1)} µs |`);
