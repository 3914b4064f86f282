// The editor's preview on a slow phone: from a keystroke in a field to the preview frame that
// shows it (the intro made afresh from the texts and stepped to the tick that shows the whole
// title), at 4x CPU in Chromium, typed at a person's pace. Goal: 100 ms.
//   VELMORA_SITE=build-web/site node bench/page/preview.mjs
import { setTimeout as sleep } from 'node:timers/promises';
import { openBrowser } from '../../tests/web/support/browser.mjs';

const CpuSlowdown = 4;
const Typed = 'Velmora rocks the party';
const KeyGapMs = 250;

const browser = await openBrowser();
try {
  const page = await browser.open('', (fresh) => fresh.emulateCPUThrottling(CpuSlowdown));
  await page.evaluate(() => document.querySelector('#editor summary').click());
  await page.waitForFunction(() => window.velmora.editor.previewing);
  await page.focus('#texts-row1');
  // The first keystroke also compiles the preview's code: it is the figure of a first visit.
  await page.evaluate(() => { window.velmora.editor.previewTimes.length = 0; });
  for (const key of Typed) {
    await page.keyboard.type(key);
    await sleep(KeyGapMs);
  }
  const times = await page.evaluate(() => window.velmora.editor.previewTimes);
  const sorted = [...times].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  console.log(`keystroke to preview frame at ${CpuSlowdown}x CPU: median ${median.toFixed(0)} ms, ` +
    `worst ${sorted.at(-1).toFixed(0)} ms, first ${times[0].toFixed(0)} ms over ${times.length} keys (goal 100)`);
} finally {
  await browser.close();
}
