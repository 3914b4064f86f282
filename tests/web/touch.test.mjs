// The page on phones, driven by a finger: a tap on the picture is Space and the close control is
// Escape, both with the keys' rules; the screen stays on while the intro runs and the sound stops
// when it closes; and small screens still show a start panel that can be used.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { KnownDevices } from 'puppeteer-core';
import { openBrowser } from './support/browser.mjs';
import { pageState, readOutPixels, until } from './support/probes.mjs';
import { tickCount } from './support/ticks.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const shown = (selector) => {
  const element = document.querySelector(selector);
  const style = getComputedStyle(element);
  return element.getClientRects().length > 0 && style.visibility === 'visible' && Number(style.opacity) > 0;
};
// Visible from the moment it is brought up until it has faded.
const closeShown = () => getComputedStyle(document.querySelector('#close')).visibility === 'visible';
const wakeLockHeld = () => window.velmora.wake.lock !== null && !window.velmora.wake.lock.released;

async function tapPicture(page) {
  const box = await (await page.$('#screen')).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// Each page is set up as the phone before it loads: its screen, its touch and its browser's name.
const as = (device) => (page) => page.emulate(device);
const phones = [
  ['an iPhone 13 upright', as(KnownDevices['iPhone 13'])],
  ['a Pixel 5 on its side', as(KnownDevices['Pixel 5 landscape'])],
];

for (const [name, phone] of phones) {
  test(`${name}: a tap toggles the read-out and the close control plays the exit, once the keys count`, async () => {
    const page = await browser.open('', phone);
    assert.ok(await page.evaluate(shown, '.hint.for-touch'), 'the hint speaks of touch');
    assert.ok(!await page.evaluate(shown, '.hint.for-keys'), 'and not of keys');

    await page.tap('#play');
    await until(page, tickCount, (tick) => tick > 150, 'tick 151');
    assert.ok(await page.evaluate(wakeLockHeld), 'the screen is kept on');
    await tapPicture(page);
    const early = await page.evaluate(tickCount);
    await until(page, tickCount, (tick) => tick > early + 5, 'a few ticks');
    assert.equal(await page.evaluate(readOutPixels), 0, 'no read-out from a tap before the keys count');
    assert.ok(!await page.evaluate(closeShown), 'no close control before the keys count');

    await until(page, tickCount, (tick) => tick > 300, 'tick 301');
    await tapPicture(page);
    await until(page, readOutPixels, (white) => white > 0, 'the read-out', 10_000);
    await until(page, closeShown, Boolean, 'the close control', 10_000);
    await tapPicture(page);
    await until(page, readOutPixels, (white) => white === 0, 'the read-out to go', 10_000);

    await page.tap('#close');
    await until(page, pageState, (state) => state === 'closed', 'the intro to close');
    assert.ok(!await page.evaluate(wakeLockHeld), 'the screen may sleep again');
    await until(page, () => window.velmora.audio.context.state, (state) => state === 'suspended', 'the sound to stop');
    await page.close();
  });
}

test('the close control fades again when the finger rests', async () => {
  const page = await browser.open('?autostart=1', as(KnownDevices['Pixel 5 landscape']));
  await until(page, tickCount, (tick) => tick > 300, 'tick 301');
  await tapPicture(page);
  await until(page, closeShown, Boolean, 'the close control', 10_000);
  await until(page, closeShown, (visible) => !visible, 'the close control to fade', 10_000);
  assert.equal(await page.evaluate(pageState), 'running', 'the intro runs on');
  await page.close();
});

test('the Full-screen button shows only where the page can go full screen', async () => {
  const page = await browser.open('', as(KnownDevices['iPhone 13']));
  assert.ok(await page.evaluate(shown, '#fullscreen'), 'shown where there is full screen');
  // An iPhone's browser: full screen for videos only.
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false });
  });
  await page.reload();
  await until(page, pageState, (state) => state === 'ready', 'the page to be ready');
  assert.ok(!await page.evaluate(shown, '#fullscreen'), 'hidden where there is none');
  await page.close();
});

// Each control and text of the start panel can be scrolled to, lies within the screen and is
// covered by nothing (the Full-screen button least of all).
const reachable = (selector) => {
  const element = document.querySelector(selector);
  element.scrollIntoView({ block: 'nearest' });
  const box = element.getBoundingClientRect();
  const within = box.top >= 0 && box.left >= 0 && box.bottom <= innerHeight && box.right <= innerWidth;
  const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
  return within && (hit === element || element.contains(hit));
};

const screens = [
  ['a small phone on its side', 568, 280],
  ['a small phone upright', 320, 568],
];

for (const [name, width, height] of screens) {
  test(`on ${name} (${width}×${height}) every part of the start panel can be reached`, async () => {
    const page = await browser.open('', (phone) => phone.setViewport({ width, height, isMobile: true, hasTouch: true }));
    for (const selector of ['#start h1', '#start > p', '.hint.for-touch', '#play', '#texts-file']) {
      assert.ok(await page.evaluate(reachable, selector), `${selector} can be reached`);
    }
    const overlap = await page.evaluate(() => {
      const panel = document.querySelector('#start').getBoundingClientRect();
      const button = document.querySelector('#fullscreen').getBoundingClientRect();
      return Math.max(0, Math.min(panel.right, button.right) - Math.max(panel.left, button.left)) *
        Math.max(0, Math.min(panel.bottom, button.bottom) - Math.max(panel.top, button.top));
    });
    assert.equal(overlap, 0, 'the Full-screen button covers none of the panel');
    await page.close();
  });
}
