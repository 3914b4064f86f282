// The page stepped tick by tick on a fake clock, as the capture steps the program: the frames of
// the golden-frame capture, read from the wasm frame buffer and from the canvas, against the
// native capture's PNGs, and the tick the intro closes on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, truncate, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { browserName } from './support/browser.mjs';
import { capture } from './support/capture.mjs';
import { assertGolden, framesIn, goldenRun, stepAndCompare } from './support/golden.mjs';
import { browserSession } from './support/session.mjs';

const session = browserSession('velmora-frames-');

test('stepped like the capture, the page shows its frames and closes on its tick', async (t) => {
  const golden = await goldenRun(join(session.scratch, 'golden'));
  const page = await session.browser.open();
  const result = await page.evaluate(stepAndCompare, golden.run);
  assertGolden(result, golden);
  t.diagnostic(`ticks compared: ${Object.keys(golden.run.reference).join(', ')}; closed on tick ${result.closedOn}`);
});

test('own texts chosen on the start screen show as the program shows them from velmora.dll', async () => {
  const dir = join(session.scratch, 'texts');
  await mkdir(dir);
  const texts = join(dir, 'velmora.dll');
  await writeFile(texts, ['a note', 'Our very own title, first row.          ',
    '  and its second row, \xd6 \xe4 \xdf !           ', 'Our own scroll text! '].join('\r\n'), 'latin1');
  await capture(['--rate', '60', '--frames', '320', '--png-ticks', '240,319', '--png-dir', dir], dir);

  const page = await session.browser.open();
  await (await page.$('#texts-file')).uploadFile(texts);
  await page.waitForFunction(() => !document.querySelector('#texts-chosen').hidden);
  const result = await page.evaluate(stepAndCompare, { rate: 60, escape: -1, space: [], until: 320, reference: await framesIn(dir) });
  assert.deepEqual(result.frames, { 240: { wasm: 0, canvas: 0 }, 319: { wasm: 0, canvas: 0 } }, 'differing pixels per tick');
});

// Of a chosen file only the first MiB is read, as the program reads no more of velmora.dll: a
// 3 GiB file (sparse, so it takes no room) is taken at once. One that cannot be read (a folder)
// is said on the page, and the built-in texts stay.
test('of a chosen text file only the first MiB is read; one that cannot be read is said on the page', async () => {
  const dir = join(session.scratch, 'huge');
  await mkdir(dir);
  const huge = join(dir, 'velmora.dll');
  await writeFile(huge, 'a note\r\nA huge file\r\n\r\nIts scroll text\r\n', 'latin1');
  await truncate(huge, 3 * 1024 ** 3);
  const page = await session.browser.open();

  await (await page.$('#texts-file')).uploadFile(huge);
  await page.waitForFunction(() => !document.querySelector('#texts-chosen').hidden, { timeout: 30_000 });
  assert.equal(await page.$eval('#texts-error', (note) => note.hidden), true, 'no error said');

  // Firefox's driver refuses to choose a folder, so only Chromium tries one.
  if (browserName === 'chromium') {
    const unreadable = join(dir, 'folder.txt');
    await mkdir(unreadable);
    await (await page.$('#texts-file')).uploadFile(unreadable);
    await page.waitForFunction(() => !document.querySelector('#texts-error').hidden, { timeout: 30_000 });
    assert.match(await page.$eval('#texts-error', (note) => note.textContent), /^folder\.txt cannot be read .*built-in texts/);
    assert.equal(await page.$eval('#texts-chosen', (note) => note.hidden), true, 'no texts chosen');
  }

  await (await page.$('#texts-file')).uploadFile(huge);
  await page.waitForFunction(() => !document.querySelector('#texts-chosen').hidden, { timeout: 30_000 });
  assert.ok(await page.evaluate(() => window.velmora.start(60)), 'the intro started');
  assert.equal(await page.evaluate(() => window.velmora.module.FS.stat('/velmora.dll').size), 1024 * 1024);
});

// Two files dropped one after the other: the last wins, though the first, larger one is still
// being read when the second is done.
test('of two dropped text files the last one wins', async () => {
  const page = await session.browser.open();
  const shown = await page.evaluate(async () => {
    const drop = (file) => {
      const event = new Event('drop', { cancelable: true });
      Object.defineProperty(event, 'dataTransfer', { value: { files: [file] } });
      document.dispatchEvent(event);
    };
    const slowly = (name, text, ms) => ({
      name,
      slice: () => ({
        arrayBuffer: () => new Promise((done) => setTimeout(() => done(new TextEncoder().encode(text).buffer), ms)),
      }),
    });
    drop(slowly('large.txt', 'a note\r\nThe large file\r\n', 1000));
    drop(slowly('small.txt', 'a note\r\nThe small file\r\n', 0));
    await new Promise((done) => setTimeout(done, 2000));
    return document.querySelector('#texts-chosen span').textContent;
  });
  assert.equal(shown, 'Texts from small.txt.');
  assert.ok(await page.evaluate(() => window.velmora.start(60)), 'the intro started');
  const written = await page.evaluate(() => new TextDecoder().decode(window.velmora.module.FS.readFile('/velmora.dll')));
  assert.equal(written, 'a note\r\nThe small file\r\n');
});
