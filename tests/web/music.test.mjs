// The music the page mixes, from the music start on, against the capture's WAV: the same
// library, tune and settings, compiled for the browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { capture, wavSamples } from './support/capture.mjs';
import { browserSession } from './support/session.mjs';

const Seconds = 3;
const Rate = 44100;

const session = browserSession('velmora-music-');

test(`the first ${Seconds} s of the page's music equal the capture's within 1 per sample`, async (t) => {
  const wav = join(session.scratch, 'tune.wav');
  await capture(['--rate', '60', '--frames', String(100 + 60 * (Seconds + 1)), '--wav', wav]);
  const expected = (await wavSamples(wav)).subarray(0, Seconds * Rate * 2);

  const page = await session.browser.open();
  const recorded = await page.evaluate(async (frames) => {
    window.velmora.audio.record(frames);
    await window.velmora.start(60);
    // The music starts on tick 100; the output then asks for music in real time.
    for (let tick = 0; tick <= 100; ++tick) window.velmora.module._velmora_step();
    const deadline = performance.now() + 60_000;
    while (window.velmora.audio.recorded().length < frames * 2 && performance.now() < deadline) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    return Array.from(window.velmora.audio.recorded());
  }, Seconds * Rate);

  assert.equal(recorded.length, expected.length, 'samples recorded');
  let worst = 0;
  let worstAt = 0;
  for (let i = 0; i < expected.length; ++i) {
    const difference = Math.abs(recorded[i] - expected[i]);
    if (difference > worst) [worst, worstAt] = [difference, i];
  }
  t.diagnostic(`largest difference ${worst} (sample ${worstAt} of ${expected.length})`);
  assert.ok(worst <= 1, `sample ${worstAt}: page ${recorded[worstAt]}, capture ${expected[worstAt]}`);
  assert.ok(expected.some((sample) => sample !== 0), 'the capture holds music, not silence');
});
