// The page in real time, as a viewer sees it with ?autostart=1: the band opens, Space toggles
// the frame-rate read-out once the keys count, Escape closes the intro, and sound went out.
// The ticks around the music start come on time although the music library starts there.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { openBrowser } from './support/browser.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

// White pixels in the read-out's corner of the canvas.
const readOutPixels = () => {
  const data = document.querySelector('#screen').getContext('2d').getImageData(0, 0, 64, 10).data;
  let white = 0;
  for (let i = 0; i < data.length; i += 4) white += data[i] === 255 && data[i + 1] === 255 && data[i + 2] === 255;
  return white;
};
const bandPixel = () => {
  const [r, g, b] = document.querySelector('#screen').getContext('2d').getImageData(160, 120, 1, 1).data;
  return r + g + b;
};

// Polls the page until check holds for what fn returns; the deadlines are generous, as other
// builds may share the machine.
async function until(page, fn, check, what, timeout = 60_000) {
  for (const deadline = Date.now() + timeout; Date.now() < deadline; await sleep(50)) {
    if (check(await page.evaluate(fn))) return;
  }
  assert.fail(`timed out waiting for ${what}`);
}

test('live: band, read-out on Space, Escape closes, sound, no stall at the music start', async (t) => {
  const page = await browser.open('?autostart=1');

  await until(page, bandPixel, (sum) => sum > 0, 'the band');
  await until(page, () => window.velmora.module._velmora_tick_count(), (tick) => tick > 300, 'tick 301');
  assert.equal(await page.evaluate(readOutPixels), 0, 'no read-out before Space');
  await page.keyboard.press('Space');
  await until(page, readOutPixels, (white) => white > 0, 'the read-out', 10_000);
  await page.keyboard.press('Space');
  await until(page, readOutPixels, (white) => white === 0, 'the read-out to go', 10_000);

  await page.keyboard.press('Escape');
  await until(page, () => document.body.dataset.state, (state) => state === 'closed', 'the intro to close');
  assert.equal(await page.$eval('#closed', (panel) => panel.hidden), false, 'the page says the intro closed');
  assert.equal(await page.evaluate(() => document.body.dataset.sound), 'heard', 'sound went out');

  // Gaps between the ends of successive ticks: at the music start (tick 100, then the first
  // blocks of music mixed for the output), around it, and over an ordinary stretch of the same
  // run. The music start may not stall a frame: no gap there exceeds 50 ms, nor, on a machine too
  // busy to keep every frame within 50 ms, the worst ordinary gap.
  const gaps = await page.evaluate(() => [[99, 103], [90, 115], [150, 400]].map(([first, last]) => {
    const times = window.velmora.tickTimes.filter(([tick]) => tick >= first && tick <= last);
    const between = times.slice(1).map(([tick, time], i) => [tick, time - times[i][1]]);
    return between.reduce((found, gap) => (gap[1] > found[1] ? gap : found), [first, 0]);
  }));
  const [[startTick, startGap], [aroundTick, aroundGap], [, ordinaryGap]] = gaps;
  t.diagnostic(`worst gap at the music start ${startGap.toFixed(1)} ms (tick ${startTick}), ticks 90-115 ` +
    `${aroundGap.toFixed(1)} ms (tick ${aroundTick}), ordinary ticks 150-400 ${ordinaryGap.toFixed(1)} ms`);
  assert.ok(startGap > 0, 'the music start was timed');
  assert.ok(startGap < Math.max(50, ordinaryGap),
    `tick ${startTick} was done ${startGap.toFixed(1)} ms after the one before`);
  assert.deepEqual(page.errors, []);
});
