// The page in real time, as a viewer sees it with ?autostart=1: the band opens, Space toggles
// the frame-rate read-out once the keys count, Escape closes the intro, and sound went out and
// stopped;
// and the music start (the library and the tune are loaded on that tick) holds up no frame.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { browserName, openBrowser } from './support/browser.mjs';
import { bandPixel, pageState, readOutPixels, until } from './support/probes.mjs';
import { tickCount, worstGap } from './support/ticks.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

test('live: the band opens, Space toggles the read-out, Escape closes, sound went out and stopped', async () => {
  const page = await browser.open('?autostart=1');

  await until(page, bandPixel, (sum) => sum > 0, 'the band');
  await until(page, tickCount, (tick) => tick > 300, 'tick 301');
  assert.equal(await page.evaluate(readOutPixels), 0, 'no read-out before Space');
  await page.keyboard.press(' ');
  await until(page, readOutPixels, (white) => white > 0, 'the read-out', 10_000);
  await page.keyboard.press(' ');
  await until(page, readOutPixels, (white) => white === 0, 'the read-out to go', 10_000);

  await page.keyboard.press('Escape');
  await until(page, pageState, (state) => state === 'closed', 'the intro to close');
  assert.equal(await page.$eval('#closed', (panel) => panel.hidden), false, 'the page says the intro closed');
  assert.equal(await page.evaluate(() => document.body.dataset.sound), 'heard', 'sound went out');
  await until(page, () => window.velmora.audio.context.state, (state) => state === 'suspended', 'the sound to stop');
});

// The music start (tick 100, then the first blocks of music mixed for the output) may not stall
// a frame: no gap there exceeds 50 ms, nor, on a machine too busy to keep ordinary frames within
// that, the worst ordinary gap of the same run. Each run is a fresh browser, so it starts as cold
// as a viewer's. One run that meets the deadline shows that the music start need not stall; as a
// load spike on the shared machine can still make a run miss it, up to three runs are made, and a
// stall in the page's own code misses it in every one.
// WebKit is left out: the gap is the page's own code, which Chromium and Firefox time, and three
// more WebKit starts would add half a minute to every test run.
test('live: the music start holds up no frame', { skip: browserName === 'webkit' }, async (t) => {
  const missed = [];
  for (let run = 1; run <= 3; ++run) {
    const fresh = await openBrowser();
    try {
      const page = await fresh.open('?autostart=1');
      await until(page, tickCount, (tick) => tick > 115, 'tick 116');
      const [startTick, startGap] = await page.evaluate(worstGap, [99, 103]);
      const [, ordinaryGap] = await page.evaluate(worstGap, [20, 95]);
      const deadline = Math.max(50, ordinaryGap);
      t.diagnostic(`run ${run}: worst gap at the music start ${startGap.toFixed(1)} ms (tick ${startTick}), ` +
        `worst ordinary gap ${ordinaryGap.toFixed(1)} ms`);
      assert.ok(startGap > 0, 'the music start was timed');
      if (startGap < deadline) return;
      missed.push(`tick ${startTick} was done ${startGap.toFixed(1)} ms after the one before (deadline ` +
        `${deadline.toFixed(1)} ms)`);
    } finally {
      await fresh.close();
    }
  }
  assert.fail(`the music start held up a frame in every run: ${missed.join('; ')}`);
});
