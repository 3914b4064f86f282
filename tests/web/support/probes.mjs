// What the tests read from a live page: functions run inside the page (page.evaluate), and a
// poll until what they return holds.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';

// White pixels in the read-out's corner of the canvas. The canvas is read through a fresh copy
// each time: reading the page's own canvas again and again makes Chromium warn.
export const readOutPixels = () => {
  const copy = new OffscreenCanvas(64, 10).getContext('2d');
  copy.drawImage(document.querySelector('#screen'), 0, 0);
  const data = copy.getImageData(0, 0, 64, 10).data;
  let white = 0;
  for (let i = 0; i < data.length; i += 4) white += data[i] === 255 && data[i + 1] === 255 && data[i + 2] === 255;
  return white;
};

export const bandPixel = () => {
  const copy = new OffscreenCanvas(1, 1).getContext('2d');
  copy.drawImage(document.querySelector('#screen'), 160, 120, 1, 1, 0, 0, 1, 1);
  const [r, g, b] = copy.getImageData(0, 0, 1, 1).data;
  return r + g + b;
};

export const pageState = () => document.body.dataset.state;

// Polls the page until check holds for what fn returns; the deadlines are generous, as other
// builds may share the machine.
export async function until(page, fn, check, what, timeout = 60_000) {
  for (const deadline = Date.now() + timeout; Date.now() < deadline; await sleep(50)) {
    if (check(await page.evaluate(fn))) return;
  }
  assert.fail(`timed out waiting for ${what}`);
}
