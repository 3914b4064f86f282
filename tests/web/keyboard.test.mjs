// The start screen by keyboard: a printable key starts the intro, as do Enter and Space on Play;
// Tab, the arrows and the modifiers keep their work and never start it. And the Full-screen
// button can be read at rest.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './support/browser.mjs';
import { pageState, until } from './support/probes.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const focusBody = () => document.activeElement.blur();
const focusPlay = () => document.querySelector('#play').focus();

test('keys that move about the page or only modify never start the intro', async () => {
  const page = await browser.open();
  for (const key of ['Tab', 'ArrowDown', 'ArrowRight', 'PageDown', 'Shift', 'Control', 'Alt', 'Enter', 'Escape']) {
    await page.evaluate(focusBody);
    await page.keyboard.press(key);
  }
  await page.evaluate(focusBody);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  // Two animation frames: a start would have shown by then.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  assert.equal(await page.evaluate(pageState), 'ready', 'the intro did not start');

  await page.evaluate(focusBody);
  await page.keyboard.press('Tab');
  // To the panel's next control, which the earlier Tab left off at.
  assert.ok(await page.evaluate(() => document.activeElement.matches('#start button, #start summary, #start input')),
    'Tab moved the focus');
  await page.close();
});

const starts = [
  ['a letter', focusBody, 'KeyV'],
  ['a digit', focusBody, 'Digit7'],
  ['Enter on Play', focusPlay, 'Enter'],
  ['Space on Play', focusPlay, 'Space'],
  ['a letter on Play', focusPlay, 'KeyX'],
];

for (const [name, focus, key] of starts) {
  test(`${name} starts the intro`, async () => {
    const page = await browser.open();
    await page.evaluate(focus);
    await page.keyboard.press(key);
    await until(page, pageState, (state) => state === 'running', 'the intro to start', 10_000);
    await page.close();
  });
}

// The WCAG ratio of the button's text, with all the opacity on its way, against the page's black.
test('the Full-screen button at rest has at least 4.5:1 contrast', async () => {
  const page = await browser.open();
  const ratio = await page.$eval('#fullscreen', (button) => {
    let alpha = 1;
    for (let element = button; element; element = element.parentElement) alpha *= Number(getComputedStyle(element).opacity);
    const [r, g, b, a = 1] = getComputedStyle(button).color.match(/[\d.]+/g).map(Number);
    const linear = (channel) => {
      const c = (channel * a * alpha) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    };
    const luminance = 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
    return (luminance + 0.05) / 0.05;
  });
  assert.ok(ratio >= 4.5, `contrast ${ratio.toFixed(2)}:1`);
  await page.close();
});
