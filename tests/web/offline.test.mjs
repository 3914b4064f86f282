// The page as an installed app and offline: the manifest makes it installable with icons a
// launcher may crop; the service worker keeps the site's files from the first visit, so that a
// reload without the network shows the page and Play gives the golden frames; and a new build's
// files replace the old ones whole, never half.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { appendFile, copyFile, cp, mkdtemp, rm } from 'node:fs/promises';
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

test('a new build replaces the cache whole; a site caught half-way through its update is not taken', async () => {
  const site = join(scratch, 'site');
  const next = join(scratch, 'next');
  await cp(process.env.VELMORA_SITE, site, { recursive: true });
  await cp(process.env.VELMORA_SITE, next, { recursive: true });
  await appendFile(join(next, 'index.html'), '<!-- build B -->\n');
  await promisify(execFile)('node', [stampWorker, workerSource, next]);

  await withBrowser({ site }, async (browser) => {
    const visit = async () => {
      const page = await browser.open();
      await workerActive(page);
      return page;
    };
    // Asks the browser to look for a new worker, and waits until it has one in waiting or none.
    const update = (page) => page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      await registration.update().catch(() => {});
      while (registration.installing) await new Promise((resolve) => setTimeout(resolve, 50));
      return registration.waiting !== null;
    });

    const first = await visit();
    const [oldCache] = await first.evaluate(cacheNames);

    // The new worker is on the server, its page not yet: it cannot fill its cache.
    await copyFile(join(next, 'service-worker.js'), join(site, 'service-worker.js'));
    assert.equal(await update(first), false, 'no new worker waits');
    assert.deepEqual(await first.evaluate(cacheNames), [oldCache], 'only the old build is kept');
    await first.close();
    const meanwhile = await visit();
    assert.equal(await meanwhile.evaluate(buildMark), null, 'the old build is served');

    // The update complete: the new worker fills its cache and takes over once no old page is open.
    await copyFile(join(next, 'index.html'), join(site, 'index.html'));
    assert.equal(await update(meanwhile), true, 'the new worker waits');
    await meanwhile.close();
    const later = await visit();
    assert.equal(await later.evaluate(buildMark), 'build B', 'the new build is served');
    const kept = await later.evaluate(cacheNames);
    assert.equal(kept.length, 1, 'one build is kept');
    assert.notEqual(kept[0], oldCache, 'and it is the new one');
    await later.close();
  });
});
