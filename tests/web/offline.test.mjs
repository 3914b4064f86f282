// The page as an installed app and offline: the manifest makes it installable with icons a
// launcher may crop; the service worker keeps the site's files from the first visit, so that a
// reload without the network shows the page and Play gives the golden frames; a new build's
// files replace the old ones whole, never half; and an open tab keeps its build's cache whatever
// arrives meanwhile.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { appendFile, copyFile, cp, mkdtemp, readFile, rename, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { openBrowser } from './support/browser.mjs';
import { assertGolden, goldenRun, stepAndCompare } from './support/golden.mjs';
import { pageState, until } from './support/probes.mjs';

const workerSource = new URL('../../web/page/service-worker.js', import.meta.url).pathname;
const stampWorker = new URL('../../web/scripts/stamp-service-worker.mjs', import.meta.url).pathname;

let scratch;
before(async () => { scratch = await mkdtemp(join(tmpdir(), 'velmora-offline-')); });
after(async () => { if (scratch) await rm(scratch, { recursive: true, force: true }); });

// A browser for one test, closed (and its console checked) whatever the test's outcome.
async function withBrowser(options, body) {
  const browser = await openBrowser(options);
  try {
    await body(browser);
  } finally {
    await browser.close();
  }
}

const workerState = () => navigator.serviceWorker.ready.then((registration) => registration.active.state);
const workerActive = (page) => until(page, workerState, (state) => state === 'activated', 'the worker to be active');
const cacheNames = () => caches.keys();
// The note a test build leaves at the end of its page.
const buildMark = () => [...document.childNodes].find((node) => node.nodeType === Node.COMMENT_NODE)?.data.trim() ?? null;

// The site in a new tab, once its worker is active.
async function visit(browser) {
  const page = await browser.open();
  await workerActive(page);
  return page;
}

// Asks the browser to look for a new worker and waits for its install: whether one now waits.
// The worker's own state is followed: the registration's lags behind it for a moment.
const update = (page) => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.ready;
  await registration.update().catch(() => {});
  const worker = registration.installing;
  if (!worker) return registration.waiting !== null;
  while (worker.state === 'installing') await new Promise((resolve) => worker.addEventListener('statechange', resolve, { once: true }));
  return worker.state === 'installed';
});

// A build of the site in scratch/name: the built one with a note at the end of its page (unless
// mark is null), its worker stamped from workerCode (by default the page's own).
async function makeBuild(name, { mark = `build ${name}`, workerCode = null } = {}) {
  const site = join(scratch, name);
  await cp(process.env.VELMORA_SITE, site, { recursive: true });
  if (mark) await appendFile(join(site, 'index.html'), `<!-- ${mark} -->\n`);
  let worker = workerSource;
  if (workerCode) await writeFile(worker = join(scratch, `${name}-worker.js`), workerCode);
  await promisify(execFile)('node', [stampWorker, worker, site]);
  return site;
}

// Puts a build's files on the served site, the worker last as a deployment does; only the page
// and the worker differ between the test's builds.
async function deploy(build, site, files = ['index.html', 'service-worker.js']) {
  for (const name of files) await copyFile(join(build, name), join(site, name));
}

test('the manifest makes the page installable, with launcher icons whose edges a crop may lose', async () => {
  await withBrowser({}, async (browser) => {
    const page = await browser.open();
    const session = await page.createCDPSession();
    const { errors } = await session.send('Page.getAppManifest');
    assert.deepEqual(errors, [], 'the manifest parses cleanly');
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'nothing keeps the page from being installed');

    // A launcher keeps at least the central circle of 80% of the width: outside it, only the
    // band and the black may show, so each row there is one colour; and no pixel is clear.
    for (const size of [192, 512]) {
      const fault = await page.evaluate(async (size) => {
        const bitmap = await createImageBitmap(await (await fetch(`icon-${size}.png`)).blob());
        if (bitmap.width !== size || bitmap.height !== size) return `${bitmap.width}×${bitmap.height}`;
        const canvas = new OffscreenCanvas(size, size).getContext('2d');
        canvas.drawImage(bitmap, 0, 0);
        const data = canvas.getImageData(0, 0, size, size).data;
        const at = (x, y) => data.slice((y * size + x) * 4, (y * size + x) * 4 + 4).join();
        for (let y = 0; y < size; ++y) {
          for (let x = 0; x < size; ++x) {
            if (data[(y * size + x) * 4 + 3] !== 255) return `a clear pixel at ${x},${y}`;
            const outside = Math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) > 0.4 * size;
            if (outside && at(x, y) !== at(0, y)) return `the picture reaches ${x},${y}, outside the safe circle`;
          }
        }
        return null;
      }, size);
      assert.equal(fault, null, `icon-${size}.png`);
    }
    const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((response) => response.json()));
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'landscape');
    await page.close();
  });
});

test('loaded once, the page reloads without the network and Play gives the golden frames', async () => {
  const golden = await goldenRun(join(scratch, 'golden'));
  await withBrowser({}, async (browser) => {
    const first = await browser.open();
    await workerActive(first);

    await first.setOfflineMode(true);
    const asked = browser.requests.length;
    await first.reload();
    await until(first, pageState, (state) => state === 'ready', 'the page to be ready offline');
    assert.deepEqual(browser.requests.slice(asked), [], 'nothing came from the network');
    assertGolden(await first.evaluate(stepAndCompare, golden.run), golden);
    await first.close();
  });
});

test('a request whose address the worker cannot decode is answered by the server', async () => {
  await withBrowser({ expected: /^console error: Failed to load resource: .* 404 \(Not Found\)$/ }, async (browser) => {
    await (await visit(browser)).close();
    const controlled = await browser.open();
    assert.equal(await controlled.evaluate(() => fetch('%E0%A4%A').then((response) => response.status)), 404);
    await controlled.close();
  });
});

test('a new build replaces the cache whole; a site caught half-way through its update is not taken', async () => {
  const site = await makeBuild('site', { mark: null });
  const next = await makeBuild('next', { mark: 'build B' });

  // The worker that finds the old page reports why its install failed.
  await withBrowser({ site, expected: /^service worker: Error: index\.html is not this build's$/ }, async (browser) => {
    const first = await visit(browser);
    const [oldCache] = await first.evaluate(cacheNames);

    // The new worker is on the server, its page not yet: it cannot fill its cache.
    await deploy(next, site, ['service-worker.js']);
    assert.equal(await update(first), false, 'no new worker waits');
    assert.deepEqual(await first.evaluate(cacheNames), [oldCache], 'only the old build is kept');
    await first.close();
    const meanwhile = await visit(browser);
    assert.equal(await meanwhile.evaluate(buildMark), null, 'the old build is served');

    // The update complete: the new worker fills its cache and takes over once no old page is open.
    await deploy(next, site, ['index.html']);
    assert.equal(await update(meanwhile), true, 'the new worker waits');
    await meanwhile.close();
    const later = await visit(browser);
    assert.equal(await later.evaluate(buildMark), 'build B', 'the new build is served');
    const kept = await later.evaluate(cacheNames);
    assert.equal(kept.length, 1, 'one build is kept');
    assert.notEqual(kept[0], oldCache, 'and it is the new one');
    await later.close();
  });
});

test('an open tab keeps its cache through failed installs, and beside it at most the waiting one', async () => {
  const site = await makeBuild('kept', { mark: null });
  const original = await makeBuild('original', { mark: null });
  const workerOnly = await makeBuild('worker-only', { mark: null, workerCode: `${await readFile(workerSource, 'utf8')}// changed\n` });
  const later = [];
  for (const name of ['B', 'C', 'D']) later.push([name, await makeBuild(name)]);

  await withBrowser({ site, expected: /^service worker: Error: velmora\.wasm: 404$/ }, async (browser) => {
    const tab = await visit(browser);
    const [own] = await tab.evaluate(cacheNames);
    // A build whose install cannot fetch velmora.wasm, and so fails.
    const wasm = join(site, 'velmora.wasm');
    const failToInstall = async (build) => {
      await rename(wasm, `${wasm}.away`);
      await deploy(build, site);
      await update(tab);
      await rename(`${wasm}.away`, wasm);
    };

    await failToInstall(workerOnly);
    assert.deepEqual(await tab.evaluate(cacheNames), [own], 'a new worker alone, not installed');
    for (const [name, build] of later) {
      await deploy(build, site);
      assert.equal(await update(tab), true, `build ${name} waits`);
      const names = await tab.evaluate(cacheNames);
      assert.equal(names.length, 2, `build ${name}: the active and the waiting build's caches, not ${names}`);
      assert.equal(names[0], own, 'the active build keeps its cache');
    }
    await failToInstall(original);
    assert.ok((await tab.evaluate(cacheNames)).includes(own), 'the open build, come back and not installed');

    await tab.setOfflineMode(true);
    await tab.reload();
    await until(tab, pageState, (state) => state === 'ready', 'the page to be ready offline');
    await tab.close();
  });
});

test('a page that cannot load the intro for want of the network says that it is offline', async () => {
  await withBrowser({ expected: /^console error: Failed to load resource: net::ERR_INTERNET_DISCONNECTED$/ }, async (browser) => {
    // Only the page and its scripts get through, not the intro's code nor the page's later look.
    const page = await browser.open('', async (page) => {
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        const lost = request.url().endsWith('/velmora.wasm') || request.method() === 'HEAD';
        return lost ? request.abort('internetdisconnected') : request.continue();
      });
    });
    assert.equal(await page.evaluate(pageState), 'unavailable');
    assert.match(await page.$eval('#error p', (text) => text.textContent), /^The page is offline/);
    await page.close();
  });
});
