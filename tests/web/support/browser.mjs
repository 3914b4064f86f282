// Debian's Chromium, headless, driven by puppeteer-core, on the built site served from this
// machine only.
import { createServer } from 'node:http';
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

const site = process.env.VELMORA_SITE;
const chromium = process.env.VELMORA_CHROMIUM ?? '/usr/bin/chromium';
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

function serveSite() {
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://site').pathname);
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

// A browser and the site for one test file; close() ends both and removes the profile.
export async function openBrowser() {
  if (!site) throw new Error('VELMORA_SITE names no built site');
  const server = await serveSite();
  const profile = await mkdtemp(join(tmpdir(), 'velmora-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: [
      '--no-sandbox', '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--autoplay-policy=no-user-gesture-required',
    ],
  });
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    // The browser's own process; its renderers are its descendants.
    pid: browser.process()?.pid,
    // The page at query, sized explicitly: a window size alone gives a shorter viewport.
    async open(query = '') {
      const page = await browser.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      page.errors = errors;
      await page.setViewport({ width: 1280, height: 960 });
      await page.goto(`${origin}/${query}`);
      await page.waitForFunction(() => document.body.dataset.state !== 'loading', { timeout: 60_000 });
      return page;
    },
    async close() {
      await browser.close();
      server.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}
