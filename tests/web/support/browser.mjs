// The page in a real browser, headless, driven by puppeteer-core on the built site served from
// this machine only: Debian's Chromium over the DevTools protocol, or Debian's Firefox ESR over
// WebDriver BiDi (VELMORA_BROWSER=firefox); or WebKitGTK through its WebDriver
// (VELMORA_BROWSER=webkit, see webkit.mjs). Any warning or error a page logs fails its test.
import { createServer } from 'node:http';
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';
import { launchWebKit } from './webkit.mjs';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

const browsers = {
  chromium: {
    executablePath: process.env.VELMORA_CHROMIUM ?? '/usr/bin/chromium',
    args: [
      '--no-sandbox', '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--autoplay-policy=no-user-gesture-required',
    ],
  },
  webkit: { launch: launchWebKit },
  firefox: {
    browser: 'firefox',
    executablePath: process.env.VELMORA_FIREFOX ?? '/usr/bin/firefox-esr',
    // Sound without a click, as Chromium's autoplay switch allows it.
    extraPrefsFirefox: { 'media.autoplay.default': 0, 'media.autoplay.blocking_policy': 0 },
  },
};

export const browserName = process.env.VELMORA_BROWSER ?? 'chromium';

// Serves site, noting the path of every request in requests.
function serveSite(site, requests) {
  const server = createServer(async (request, response) => {
    let path = new URL(request.url, 'http://site').pathname;
    requests.push(path);
    try {
      path = decodeURIComponent(path);
      if (path.endsWith('/')) path += 'index.html';
      // Normalised from the root, so no path leads out of the site.
      const body = await readFile(join(site, normalize(path)));
      response.writeHead(200, { 'content-type': types[extname(path)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// What a page tells its console that a viewer's developer tools would flag.
const Noisy = new Set(['warn', 'warning', 'error', 'assert']);

// A browser and the site (the built one, or a copy in site) for one test file, or the site at
// an origin already served; close() ends both, removes the profile and fails when any page (or,
// in Chromium, the service worker) logged a warning or an error that expected does not match.
export async function openBrowser({ origin: servedAt, site = process.env.VELMORA_SITE, expected = null } = {}) {
  if (!site && !servedAt) throw new Error('VELMORA_SITE names no built site');
  const options = browsers[browserName];
  if (!options) throw new Error(`VELMORA_BROWSER names no known browser: ${browserName}`);
  const requests = [];
  const server = servedAt ? null : await serveSite(site, requests);
  const origin = servedAt ?? `http://127.0.0.1:${server.address().port}`;
  const noise = [];
  const browser = options.launch ? await options.launch(noise) : await launchPuppeteer(options, noise);
  return {
    // The browser's own process; its renderers are its descendants.
    pid: browser.pid,
    origin,
    // The path of every request the site served here has had.
    requests,
    // The page at query, once it has loaded the intro (or failed to); prepare(page) can set a
    // Chromium page up before it loads.
    async open(query = '', prepare = undefined) {
      const page = await browser.newPage(`${origin}/${query}`, prepare);
      await page.waitForFunction(() => document.body.dataset.state !== 'loading', { timeout: 60_000 });
      return page;
    },
    async close() {
      try {
        await browser.close();
      } finally {
        server?.close();
      }
      const unexpected = noise.filter((line) => !expected?.test(line));
      if (unexpected.length > 0) throw new Error(`the page logged in ${browserName}:\n${unexpected.join('\n')}`);
    },
  };
}

// Chromium or Firefox through puppeteer-core, with a profile of their own; what the pages log
// goes to noise.
async function launchPuppeteer(options, noise) {
  const profile = await mkdtemp(join(tmpdir(), `velmora-${browserName}-`));
  const browser = await puppeteer.launch({ ...options, headless: true, userDataDir: profile });
  if (browserName === 'chromium') browser.on('targetcreated', (target) => watchServiceWorker(target, noise));
  return {
    pid: browser.process()?.pid,
    // Sized explicitly: a window size alone gives a shorter viewport.
    async newPage(url, prepare) {
      const page = await browser.newPage();
      page.on('pageerror', (error) => noise.push(`uncaught: ${error.message}`));
      page.on('console', (message) => {
        if (Noisy.has(message.type())) noise.push(`console ${message.type()}: ${message.text()}`);
      });
      await page.setViewport({ width: 1280, height: 960 });
      await prepare?.(page);
      await page.goto(url);
      return page;
    },
    async close() {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// A service worker's uncaught errors reach no page's console: they are noted from its own.
async function watchServiceWorker(target, noise) {
  if (target.type() !== 'service_worker') return;
  try {
    const session = await target.createCDPSession();
    session.on('Runtime.exceptionThrown', ({ exceptionDetails: { exception, text } }) => {
      // The message alone: its stack is in the worker's own code.
      noise.push(`service worker: ${(exception?.description ?? text).split('\n')[0]}`);
    });
    await session.send('Runtime.enable');
  } catch {
    // The worker ended before it could be watched.
  }
}
