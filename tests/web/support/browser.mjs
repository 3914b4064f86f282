// The page in a real browser, headless, driven by puppeteer-core on the built site served from
// this machine only: Debian's Chromium over the DevTools protocol, or Debian's Firefox ESR over
// WebDriver BiDi (VELMORA_BROWSER=firefox). Any warning or error a page logs fails its test.
import { createServer } from 'node:http';
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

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
    let path = decodeURIComponent(new URL(request.url, 'http://site').pathname);
    requests.push(path);
    if (path.endsWith('/')) path += 'index.html';
    try {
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

// A browser and the site (the built one, or a copy in site) for one test file; close() ends
// both, removes the profile and fails when any page logged a warning or an error.
export async function openBrowser({ site = process.env.VELMORA_SITE } = {}) {
  if (!site) throw new Error('VELMORA_SITE names no built site');
  const options = browsers[browserName];
  if (!options) throw new Error(`VELMORA_BROWSER names no known browser: ${browserName}`);
  const requests = [];
  const server = await serveSite(site, requests);
  const profile = await mkdtemp(join(tmpdir(), `velmora-${browserName}-`));
  const browser = await puppeteer.launch({ ...options, headless: true, userDataDir: profile });
  const origin = `http://127.0.0.1:${server.address().port}`;
  const noise = [];
  return {
    // The browser's own process; its renderers are its descendants.
    pid: browser.process()?.pid,
    origin,
    // The path of every request the site has had.
    requests,
    // The page at query, sized explicitly: a window size alone gives a shorter viewport. A
    // device (puppeteer's KnownDevices, or the like) brings its own screen, touch and browser name.
    async open(query = '', device = { viewport: { width: 1280, height: 960 } }) {
      const page = await browser.newPage();
      page.on('pageerror', (error) => noise.push(`uncaught: ${error.message}`));
      page.on('console', (message) => {
        if (Noisy.has(message.type())) noise.push(`console ${message.type()}: ${message.text()}`);
      });
      if (device.userAgent) await page.setUserAgent(device.userAgent);
      await page.setViewport(device.viewport);
      await page.goto(`${origin}/${query}`);
      await page.waitForFunction(() => document.body.dataset.state !== 'loading', { timeout: 60_000 });
      return page;
    },
    async close() {
      await browser.close();
      server.close();
      await rm(profile, { recursive: true, force: true });
      if (noise.length > 0) throw new Error(`the page logged in ${browserName}:\n${noise.join('\n')}`);
    },
  };
}
