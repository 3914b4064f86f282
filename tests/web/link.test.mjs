// A link made by "Copy link" opens the page with the same texts, ready to play, showing the same
// preview frame: in every engine.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './support/browser.mjs';
import { openEditor, previewFrame, previewShown, typeTexts } from './support/editor.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const fields = () => ['note', 'row1', 'row2', 'head'].map((name) => document.querySelector(`#texts-${name}`).value);

test('a copied link opens the page with its texts, ready to play', async (t) => {
  const page = await browser.open();
  await openEditor(page);
  await typeTexts(page, {
    note: 'for Kim', row1: '  Velmora and friends', row2: 'Gr\u00fc\u00dfe \u00e0 tous <3',
    head: 'A scroll text of a few lines, as a group would write it to greet its friends. '.repeat(3),
  });
  await page.waitForFunction(previewShown);
  const typed = await page.evaluate(fields);
  const frame = await page.evaluate(previewFrame);
  await page.evaluate(() => document.querySelector('#texts-copy-link').click());
  await page.waitForFunction(() => document.querySelector('#texts-link').value !== '');
  const link = await page.$eval('#texts-link', (field) => field.value);
  assert.ok(link.length < 2000, `a short link: ${link.length} characters`);
  t.diagnostic(`link length: ${link.length} characters`);

  const opened = await browser.open(link.slice(link.indexOf('#')));
  await opened.waitForFunction(previewShown);
  assert.deepEqual(await opened.evaluate(fields), typed);
  assert.equal(await opened.$eval('#texts-chosen span', (note) => note.textContent), 'Texts from a link.');
  assert.equal(await opened.evaluate(previewFrame), frame, 'the same preview frame');
  assert.equal(await opened.$eval('#play', (play) => play.disabled), false, 'ready to play');
});
