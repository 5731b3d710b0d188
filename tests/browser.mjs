// Shared by the JavaScript tests and benchmarks that drive headless Chromium (Debian's, or
// the one CHROMIUM names): the flags that keep it from reaching out on its own, so that the
// only requests are those the page makes, and one page opened with every request of its
// context and every error and warning it reports noted for the checks.
import { createRequire } from 'node:module';
import { join } from 'node:path';

import { root } from './command_lines.mjs';

export const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';
export const QUIET_FLAGS = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-quic', '--disable-default-apps', '--disable-extensions', '--no-default-browser-check'];

export const { chromium } = createRequire(join(root, 'package.json'))('playwright-core');

// Launches Chromium and opens one page in a new context made with these options.
export async function openPage(contextOptions = {}) {
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: QUIET_FLAGS });
  const context = await browser.newContext(contextOptions);
  const requests = [];
  const complaints = [];
  context.on('request', (request) => requests.push(request.url()));
  const page = await context.newPage();
  page.on('pageerror', (error) => complaints.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') {
      complaints.push(message.text());
    }
  });
  return { browser, context, page, requests, complaints };
}
