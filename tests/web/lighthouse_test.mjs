// Runs Lighthouse (mobile, its default) on the page served over HTTP on localhost, with
// Debian's Chromium, for the page empty and opened from a shared link: performance,
// accessibility and best practices must score at least 0.95, and no SEO audit may fail
// but those that are the host's to pass (robots.txt). Lighthouse's performance score
// varies from run to run with the machine's load, so each page is measured three times
// and the run of the median performance score is the one judged, as Lighthouse's own
// documentation advises.
import { readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';

import { check, finish, pagePath, root } from './support.mjs';

const require = createRequire(join(root, 'package.json'));
const { default: lighthouse } = await import(require.resolve('lighthouse'));
const chromeLauncher = await import(require.resolve('chrome-launcher'));

const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];
const LEAST_SCORE = 0.95;
const RUNS = 3;
// A static host serves robots.txt; this test's server serves the page alone.
const HOSTS_AUDITS = new Set(['robots-txt']);

const html = readFileSync(pagePath);
const server = createServer((request, response) => {
  if (new URL(request.url, 'http://localhost').pathname === '/vessarin.html') {
    response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
    response.end(html);
  } else {
    response.writeHead(404, { 'content-type': 'text/plain' });
    response.end('not found\n');
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://localhost:${server.address().port}/vessarin.html`;

const chrome = await chromeLauncher.launch({
  chromePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-default-apps', '--disable-extensions', '--no-default-browser-check'],
});

try {
  for (const [title, query] of [['empty', ''], ['a shared link', '?t=1990,5,3&s=KATOH,JUNPEI&d=3,20']]) {
    const results = [];
    for (let run = 0; run < RUNS; ++run) {
      results.push(await lighthouse(`${base}${query}`, {
        port: chrome.port,
        output: 'json',
        logLevel: 'error',
        onlyCategories: CATEGORIES,
      }));
    }
    const performance = (result) => result.lhr.categories.performance?.score ?? 0;
    const result = results.sort((a, b) => performance(a) - performance(b))[Math.floor(RUNS / 2)];
    const { lhr } = result;
    writeFileSync(join(dirname(pagePath), `lighthouse-${title.replace(/ /g, '-')}.json`), result.report);
    await check(`Lighthouse, ${title}: it ran without a runtime error`, () =>
      lhr.runtimeError ? `${lhr.runtimeError.code}: ${lhr.runtimeError.message}` : '');
    for (const category of CATEGORIES.filter((c) => c !== 'seo')) {
      await check(`Lighthouse, ${title}: ${category} at least ${LEAST_SCORE}`, () => {
        const { score, auditRefs } = lhr.categories[category];
        if (score >= LEAST_SCORE) {
          return '';
        }
        const failing = auditRefs.filter((ref) => ref.weight > 0 && lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
          .map((ref) => `${ref.id} ${lhr.audits[ref.id].score}`);
        return `score ${score}; ${failing.join(', ')}`;
      });
    }
    await check(`Lighthouse, ${title}: no SEO audit fails that the page decides`, () => {
      const failing = lhr.categories.seo.auditRefs
        .map((ref) => lhr.audits[ref.id])
        .filter((audit) => audit.scoreDisplayMode === 'binary' && audit.score === 0 && !HOSTS_AUDITS.has(audit.id));
      return failing.length === 0 ? '' : failing.map((audit) => `${audit.id}: ${audit.title}`).join('; ');
    });
  }
} finally {
  await chrome.kill();
  server.close();
}
finish('web-lighthouse');
