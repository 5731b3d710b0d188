// Runs Lighthouse (mobile, its default) on the page served over HTTP on localhost, with
// Debian's Chromium, for the tests (accessibility, best practices, SEO, layout shift) and
// for the benchmark (the performance score, which is a matter of timing).
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { join } from 'node:path';

import { CHROMIUM, QUIET_FLAGS } from '../browser.mjs';
import { pagePath, root } from './support.mjs';

const require = createRequire(join(root, 'package.json'));
const { default: lighthouse } = await import(require.resolve('lighthouse'));
const chromeLauncher = await import(require.resolve('chrome-launcher'));

// The page empty, and opened from a shared link.
export const PAGES = [['empty', ''], ['a shared link', '?t=1990,5,3&s=KATOH,JUNPEI&d=3,20']];

// Serves the page alone and starts Chromium; body gets a function that audits one query
// for the categories and returns Lighthouse's result.
export async function withLighthouse(body) {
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
    chromePath: CHROMIUM,
    chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', ...QUIET_FLAGS],
  });
  try {
    return await body((query, categories) => lighthouse(`${base}${query}`, {
      port: chrome.port,
      output: 'json',
      logLevel: 'error',
      onlyCategories: categories,
    }));
  } finally {
    await chrome.kill();
    server.close();
  }
}
