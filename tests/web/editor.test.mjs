// The texts editor on the start panel: texts typed there play as the program plays the file the
// page saves, hostile links are taken as text alone, keys typed in a field stay the field's, and a
// phone shows the field being typed in.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openBrowser } from './support/browser.mjs';
import { capture } from './support/capture.mjs';
import { openEditor, previewShown, savedFile, typeTexts } from './support/editor.mjs';
import { framesIn, stepAndCompare } from './support/golden.mjs';
import { pageState, readOutPixels } from './support/probes.mjs';

let browser;
let scratch;
before(async () => {
  browser = await openBrowser();
  scratch = await mkdtemp(join(tmpdir(), 'velmora-editor-'));
});
after(async () => {
  await browser?.close();
  if (scratch) await rm(scratch, { recursive: true, force: true });
});

const Utf8Mark = [0xef, 0xbb, 0xbf];

// What is typed, and what the saved file must start as: Windows-1252 when every character fits.
const typed = [
  ['Latin', { row1: '   Velmora proudly presents', row2: 'a brand new intro!', head: 'Greetings to all sceners' }, 'windows-1252'],
  ['umlauts', { row1: 'Gr\u00fc\u00dfe aus K\u00f6ln', row2: '\u00c4pfel & \u00d6l', head: 'Sch\u00f6ne Gr\u00fc\u00dfe!' }, 'windows-1252'],
  ['a character the font lacks', { row1: 'Hello <world> \u0142\u00f3d\u017a', row2: 'no glyph: @ \u20ac', head: 'smile \u{1f642} on' }, 'utf-8'],
  ['an empty title', { head: 'Only a scroll text this time' }, 'windows-1252'],
  ['an overlong line', { row1: 'This first row runs on beyond the 39 shown characters', head: 'Long '.repeat(60) }, 'windows-1252'],
];

for (const [name, texts, encoding] of typed) {
  test(`typed texts (${name}) play as the program plays the saved velmora.dll`, async () => {
    const page = await browser.open();
    await openEditor(page);
    await typeTexts(page, texts);
    await page.waitForFunction(previewShown);
    const bytes = await savedFile(page);
    assert.equal(bytes.subarray(0, 3).equals(Buffer.from(Utf8Mark)), encoding === 'utf-8', `saved as ${encoding}`);
    assert.ok(bytes.includes('\r\n'), 'CR LF line ends');

    const dir = join(scratch, name.replace(/\W+/g, '-'));
    await mkdir(dir);
    await writeFile(join(dir, 'velmora.dll'), bytes);
    const tick = await page.evaluate(() => window.velmora.module._velmora_preview_tick());
    await capture(['--rate', '60', '--frames', String(tick + 1), '--png-ticks', String(tick), '--png-dir', dir], dir);

    const result = await page.evaluate(stepAndCompare, { rate: 60, escape: -1, space: [], until: tick + 1, reference: await framesIn(dir) });
    assert.deepEqual(result.frames, { [tick]: { wasm: 0, canvas: 0 } }, 'differing pixels of the stepped run');
    // The preview is that frame too: the same texts, the same tick, drawn by the same code.
    const previewDiffers = await page.evaluate(() => {
      const m = window.velmora.module;
      const live = m.HEAPU8.slice(m._velmora_frame(), m._velmora_frame() + 320 * 240 * 4);
      const preview = m._velmora_preview_restart();
      return live.some((byte, i) => byte !== m.HEAPU8[preview + i]);
    });
    assert.equal(previewDiffers, false, 'the preview shows the stepped frame');
  });
}

test('the characters the font lacks are said in words beside their field', async () => {
  const page = await browser.open();
  await openEditor(page);
  await typeTexts(page, { row1: 'Hi <you> & \u20ac', head: 'plain text' });
  const said = await page.evaluate(() => ['row1', 'head'].map((name) => {
    const words = document.querySelector(`#texts-${name}-lacking`);
    return words.hidden ? null : words.textContent;
  }));
  assert.deepEqual(said, ['Not in the font, so left out: \u201c<\u201d \u201c>\u201d \u201c\u20ac\u201d', null]);
});

const base64url = (bytes) => Buffer.from(bytes).toString('base64url');
const textLink = (text) => `#texts=${base64url(Buffer.from(text, 'utf8'))}`;

// Each link, and what the page says of it. After each the page is ready with the built-in texts,
// and nothing from the link ran or became markup.
const hostile = [
  ['not base64url', '#texts=%3Cb%3E!!', /not in the form this page writes \(bad encoding\)/],
  ['not UTF-8', `#texts=${base64url([0x0a, 0x54, 0xff, 0xfe, 0xc3])}`, /not valid UTF-8 text \(bad encoding\)/],
  ['a megabyte', textLink(`\n${'A'.repeat(1024 * 1024 + 16)}`), /longer than the 1 MiB a text file may have/],
  ['a NUL', textLink('\nTi\0tle\n\nscroll'), /control characters/],
  ['an escape sequence', textLink('\n\x1b[31mred\x1b[0m'), /control characters/],
  ['a right-to-left override', textLink('\nevil\u202etxt.exe'), /direction overrides/],
];

for (const [name, hash, words] of hostile) {
  test(`a link with ${name} is said in words, and the built-in texts play`, async () => {
    const page = await browser.open(hash);
    await page.waitForFunction(() => !document.querySelector('#texts-error').hidden);
    assert.match(await page.$eval('#texts-error', (note) => note.textContent), words);
    assert.match(await page.$eval('#texts-error', (note) => note.textContent), /the built-in texts are used\.$/);
    assert.equal(await page.evaluate(() => window.velmora.editor.bytes), null, 'the built-in texts');
    assert.equal(await page.evaluate(pageState), 'ready');
    assert.ok(await page.evaluate(() => window.velmora.start(60)), 'the intro starts');
  });
}

// Markup is text like any other: the fields show it as typed, the font's lacking characters are
// said, and nothing of it becomes an element or runs.
test('a link with markup and script fills the fields as text, and nothing of it runs', async () => {
  const attack = '<img src=x onerror="window.pwned=1"><script>window.pwned=2</script>';
  const page = await browser.open(textLink(`\n${attack}\n\n<svg onload="window.pwned=3">`));
  await page.waitForFunction(() => window.velmora.editor.bytes !== null);
  assert.equal(await page.$eval('#texts-row1', (field) => field.value), attack.slice(0, 39));
  assert.equal(await page.$eval('#texts-head', (field) => field.value), '<svg onload="window.pwned=3">');
  assert.equal(await page.$eval('#texts-chosen span', (note) => note.textContent), 'Texts from a link.');
  assert.equal(await page.evaluate(() => document.querySelectorAll('img, script:not([src]), svg').length), 0, 'no markup made');
  assert.ok(await page.evaluate(() => window.velmora.start(60)), 'the intro starts');
  for (let tick = 0; tick < 3; ++tick) await page.evaluate(() => window.velmora.module._velmora_step());
  assert.equal(await page.evaluate(() => window.pwned), undefined, 'no script ran');
});

// Typed in a field, the keys that start, steer and end the intro are the field's: on the start
// panel, and while the intro runs once the keys count.
test('keys typed in a field never start the intro, toggle the read-out or end it', async () => {
  const page = await browser.open();
  await openEditor(page);
  await page.focus('#texts-row1');
  for (const key of ['v', ' ', 'Escape', 'Enter']) await page.keyboard.press(key);
  assert.equal(await page.evaluate(pageState), 'ready', 'not started');
  assert.equal(await page.$eval('#texts-row1', (field) => field.value), 'v ');

  const keysCount = await page.evaluate(() => window.velmora.module._velmora_keys_count_after_tick());
  assert.ok(await page.evaluate(() => window.velmora.start(60)), 'the intro started');
  const alive = await page.evaluate((ticks) => {
    const m = window.velmora.module;
    for (let tick = 0; tick <= ticks; ++tick) m._velmora_step();
    const field = document.querySelector('#texts-head');
    for (const key of [' ', 'Escape']) field.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
    // The exit would close the intro within these ticks.
    for (let tick = 0; tick < 600; ++tick) if (m._velmora_step() === 0) return false;
    return true;
  }, keysCount + 1);
  assert.ok(alive, 'Escape from a field did not end the intro');
  assert.equal(await page.evaluate(readOutPixels), 0, 'Space from a field did not show the read-out');
});

// A phone upright and on its side: the editor fits the width, and each field, once focused, is
// in view, above where an on-screen keyboard would rise.
for (const [name, width, height] of [['upright', 390, 844], ['on its side', 568, 280]]) {
  test(`on a phone ${name} (${width}x${height}) the editor fits and the field typed in shows`, async () => {
    const page = await browser.open('', (fresh) => fresh.setViewport({ width, height, isMobile: true, hasTouch: true }));
    await openEditor(page);
    const panel = await page.$eval('#start', (start) => [start.scrollWidth, start.clientWidth]);
    assert.ok(panel[0] <= panel[1], `the panel scrolls sideways: ${panel}`);
    for (const field of ['#texts-row1', '#texts-row2', '#texts-head', '#texts-note']) {
      await page.focus(field);
      await page.keyboard.type('x');
      const box = await page.$eval(field, (element) => {
        const rect = element.getBoundingClientRect();
        return { top: rect.top, bottom: rect.bottom, height: window.innerHeight };
      });
      assert.ok(box.top >= 0 && box.bottom <= box.height, `${field} shows: ${JSON.stringify(box)}`);
    }
  });
}
